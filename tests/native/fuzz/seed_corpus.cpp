// Writes the fuzz targets' seed inputs from the shared case tables and the term language's
// document: seed_corpus OUTDIR DOC writes OUTDIR/<target>/<n> (scripts/fuzz --seed merges
// them into the kept corpus).
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include "cases/list_rows.h"
#include "cases/term_rows.h"

using namespace k10::test;
namespace fs = std::filesystem;

namespace {

class Writer {
public:
    Writer(const fs::path& dir) : dir_(dir) { fs::create_directories(dir); }
    void bytes(const std::string& b) { std::ofstream(dir_ / std::to_string(n_++), std::ios::binary) << b; }
    // Characters above 255 do not fit the targets' input form: such a text is left out.
    void text(std::wstring_view s, const std::string& head = "") {
        std::string b = head;
        for (wchar_t c : s) {
            if (static_cast<unsigned>(c) > 0xFF) return;
            b += static_cast<char>(c);
        }
        bytes(b);
    }

private:
    fs::path dir_;
    int n_ = 0;
};

// The format bytes of the list targets for the delimiter and quotes given, when the fuzzers'
// tables hold them.
bool FormatBytes(const Format& f, std::string& out) {
    for (size_t d = 0; d < std::size(kFuzzDelimiters); ++d)
        for (size_t q = 0; q < std::size(kFuzzQuotes); ++q)
            if (f.d == kFuzzDelimiters[d] && f.qb == kFuzzQuotes[q][0] && f.qe == kFuzzQuotes[q][1]) {
                out = {static_cast<char>(d), static_cast<char>(q)};
                return true;
            }
    if (f.d == kNul) {
        out = {static_cast<char>(0xF0), 0};
        return f.qb.empty() && f.qe.empty();
    }
    return false;
}

std::string Heads(const Format& f, int i) {
    std::string head;
    if (FormatBytes(f, head)) return head;
    return {static_cast<char>(i % std::size(kFuzzDelimiters)), static_cast<char>(i % std::size(kFuzzQuotes))};
}

std::wstring Joined(const Items& items) {
    std::wstring s;
    for (size_t i = 0; i < items.size(); ++i) s += (i ? L"\xFF" : L"") + items[i];
    return s;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: seed_corpus OUTDIR TERMS.md\n");
        return 2;
    }
    const fs::path out = argv[1];
    Writer terms(out / "fuzz_terms");
    for (const TermCase& c : TermCases()) terms.text(c.term);
    for (const BadTerm& c : BadTerms()) terms.text(c.term);
    for (const FailingTerm& c : FailingTerms()) terms.text(c.term);
    for (const std::wstring& s : FixedFuzzTerms()) terms.text(s);
    // Every stretch between backquotes of the document, its escaped value dashes read as dashes.
    std::ifstream doc(argv[2]);
    std::stringstream all;
    all << doc.rdbuf();
    const std::string text = all.str();
    for (size_t p = text.find('`'); p != std::string::npos;) {
        const size_t q = text.find('`', p + 1);
        if (q == std::string::npos) break;
        std::string s = text.substr(p + 1, q - p - 1);
        for (size_t k; (k = s.find("\\|")) != std::string::npos;) s.erase(k, 1);
        if (!s.empty() && s.find('\n') == std::string::npos) terms.text(std::wstring(s.begin(), s.end()));
        p = text.find('`', q + 1);
    }

    Writer read(out / "fuzz_list_read"), write(out / "fuzz_list_write");
    int i = 0;
    for (const Row& r : Rows()) {
        const bool nul = r.d[0] == 0;
        const Format f{nul ? kNul : std::wstring(r.d), r.qb, r.qe};
        const std::string head = Heads(f, i++);
        read.text(T(r.text, nul), head);
        write.text(Joined(r.items), head);
    }
    for (const UnreadableWrite& w : UnreadableWrites()) write.text(Joined(w.items), Heads(Format{L" ", w.qb, w.qe}, i++));
    for (const MisreadCase& c : MisreadCases()) {
        const std::string head = Heads(c.f, i++);
        write.text(Joined(c.items), head);
        read.text(c.written, head);
    }

    Writer index(out / "fuzz_index");
    std::mt19937 rng(11);
    for (int n : {8, 64, 256, 1024}) {
        std::string b;
        for (int k = 0; k < n; ++k) b += static_cast<char>(rng() & 0xFF);
        index.bytes(b);
    }
    return 0;
}
