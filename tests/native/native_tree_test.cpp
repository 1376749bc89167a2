// The term parser's trees against the reference parser's, over the shared tree table.
#include <gtest/gtest.h>
#include "cases/term_rows.h"
#include "expr_tree_compare.h"

using namespace k10::test;

TEST(NativeTree, TableTermsGiveTheReferenceTree) {
    for (const std::wstring& term : TreeTableTerms()) EXPECT_TRUE(SameTree(term));
}
