#include "history/diff.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace vorn {
namespace {

constexpr std::size_t kContext = 3;
// Above this many cells the middle that differs is shown replaced whole
// rather than matched line by line: the launcher's files are far smaller.
constexpr std::size_t kMostCells = 4u << 20;

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    std::size_t stop = end == std::string::npos ? text.size() : end;
    std::string line = text.substr(start, stop - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return lines;
}

struct Edit {
  char op;  // ' ', '-', '+'
  std::size_t a, b;  // line indexes in before and after
};

std::vector<Edit> Script(const std::vector<std::string>& a, const std::vector<std::string>& b) {
  std::size_t head = 0;
  while (head < a.size() && head < b.size() && a[head] == b[head]) ++head;
  std::size_t tail = 0;
  while (tail < a.size() - head && tail < b.size() - head && a[a.size() - 1 - tail] == b[b.size() - 1 - tail]) ++tail;
  const std::size_t n = a.size() - head - tail, m = b.size() - head - tail;

  std::vector<Edit> edits;
  for (std::size_t i = 0; i < head; ++i) edits.push_back({' ', i, i});
  if (n * m <= kMostCells) {
    // Longest common subsequence of the middles, from the end.
    std::vector<std::uint32_t> lcs((n + 1) * (m + 1), 0);
    auto at = [&](std::size_t i, std::size_t j) -> std::uint32_t& { return lcs[i * (m + 1) + j]; };
    for (std::size_t i = n; i-- > 0;)
      for (std::size_t j = m; j-- > 0;)
        at(i, j) = a[head + i] == b[head + j] ? at(i + 1, j + 1) + 1 : std::max(at(i + 1, j), at(i, j + 1));
    std::size_t i = 0, j = 0;
    while (i < n || j < m) {
      if (i < n && j < m && a[head + i] == b[head + j]) {
        edits.push_back({' ', head + i++, head + j++});
      } else if (i < n && (j == m || at(i + 1, j) >= at(i, j + 1))) {
        edits.push_back({'-', head + i++, head + j});  // removals before additions, as diff prints them
      } else {
        edits.push_back({'+', head + i, head + j++});
      }
    }
  } else {
    for (std::size_t i = 0; i < n; ++i) edits.push_back({'-', head + i, head});
    for (std::size_t j = 0; j < m; ++j) edits.push_back({'+', head + n, head + j});
  }
  for (std::size_t k = 0; k < tail; ++k) edits.push_back({' ', head + n + k, head + m + k});
  return edits;
}

std::string Range(std::size_t start, std::size_t count) {
  // An empty range names the line before it.
  std::string text = std::to_string(count == 0 ? start : start + 1);
  if (count != 1) text += "," + std::to_string(count);
  return text;
}

}  // namespace

std::string UnifiedDiff(const std::string& before, const std::string& after, const std::string& beforeLabel,
                        const std::string& afterLabel) {
  const auto a = Lines(before), b = Lines(after);
  const auto edits = Script(a, b);
  std::string out;
  std::size_t k = 0;
  while (k < edits.size()) {
    while (k < edits.size() && edits[k].op == ' ') ++k;
    if (k == edits.size()) break;
    // A hunk: context before, changes, and the context after them, merged
    // with the next change when that is within twice the context.
    std::size_t first = k >= kContext ? k - kContext : 0;
    std::size_t last = k;
    for (;;) {
      while (last < edits.size() && edits[last].op != ' ') ++last;
      std::size_t same = last;
      while (same < edits.size() && edits[same].op == ' ') ++same;
      if (same < edits.size() && same - last <= 2 * kContext) {
        last = same;
        continue;
      }
      last = std::min(edits.size(), last + kContext);
      break;
    }
    std::size_t aCount = 0, bCount = 0;
    for (std::size_t e = first; e < last; ++e) {
      if (edits[e].op != '+') ++aCount;
      if (edits[e].op != '-') ++bCount;
    }
    if (out.empty()) out = "--- " + beforeLabel + "\n+++ " + afterLabel + "\n";
    out += "@@ -" + Range(edits[first].a, aCount) + " +" + Range(edits[first].b, bCount) + " @@\n";
    for (std::size_t e = first; e < last; ++e) {
      const std::string& line = edits[e].op == '+' ? b[edits[e].b] : a[edits[e].a];
      out += edits[e].op + line + "\n";
    }
    k = last;
  }
  return out;
}

}  // namespace vorn
