// The text of a term: its tree written back in order (left operand, operation, right operand),
// walked on an explicit stack so that a tree of any depth is written without recursion.
#include <cstring>
#include <vector>
#include "expr/expr_enums.h"
#include "expr/expression.h"
#include "expr/numtext.h"
#include "expr/term.h"
#include "expr/term_ops.h"
#include "expr/tokens.h"
#include "frame/errors.h"

namespace k10::expr {

using namespace k10::frame;

namespace {

// The text of the number last written: terms repeat their numbers, and each text costs two
// conversions.
class NumberTexts {
public:
    const std::wstring& Of(double d) {
        if (!has_ || std::memcmp(&d, &last_, sizeof d) != 0) {
            text_ = ExactNumberText(d);
            last_ = d;
            has_ = true;
        }
        return text_;
    }

private:
    bool has_ = false;
    double last_ = 0;
    std::wstring text_;
};

}  // namespace

std::wstring Term::Text() const {
    if (nodes_.empty()) return L"0";
    struct Frame {
        int32_t node;
        int32_t stage;
    };
    std::vector<Frame> work;
    work.reserve(16);
    work.push_back({root(), 0});
    std::wstring out;
    NumberTexts numbers;
    while (!work.empty()) {
        Frame& f = work.back();
        const TermNode& n = nodes_[static_cast<size_t>(f.node)];
        const OpKind kind = IsOperation(n.op) ? kOperations[n.op].kind : OpKind::Bracket;
        switch (kind) {
        case OpKind::Operand:
            work.pop_back();
            if (n.op == opNumber) out += numbers.Of(n.number);
            else out += static_cast<wchar_t>(n.link);
            break;
        case OpKind::Binary:
            if (f.stage == 0) {
                f.stage = 1;
                work.push_back({LeftOf(f.node), 0});
            } else if (f.stage == 1) {
                f.stage = 2;
                out += TextOf(n.op);
                work.push_back({n.link, 0});
            } else {
                work.pop_back();
            }
            break;
        case OpKind::Group:     // its text before and after its operand
        case OpKind::Function:  // its text before its operand
            if (f.stage == 0) {
                f.stage = 1;
                out += TextOf(n.op);
                work.push_back({LeftOf(f.node), 0});
            } else {
                if (kind == OpKind::Group) out += TextOf(n.op);
                work.pop_back();
            }
            break;
        default: RaiseError(qelErrUnexpected, Expression::Class());
        }
    }
    return out;
}

}  // namespace k10::expr
