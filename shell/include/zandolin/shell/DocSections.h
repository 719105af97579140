#pragma once
// The parts of README and the man page that list keys, options and
// settings, made from the tables the program itself reads (the key table,
// the comfort keys, the option table and the settings' descriptors). A
// document marks each such part with a pair of comment lines; the suite
// checks that every marked part is what the tables make, and
// scripts/update-docs.sh rewrites them.

#include <string>
#include <string_view>
#include <vector>

namespace zandolin::shell {

enum class DocFormat {
  Markdown,  // README.md
  Man,       // the man page
};

struct DocSection {
  std::string Name;  // "keys", "options", "settings"
  std::string Text;  // whole lines, each ending in a line feed
};

// Every generated part of a document in this format.
[[nodiscard]] std::vector<DocSection> GeneratedSections(DocFormat format);

// The comment lines that open and close a part.
[[nodiscard]] std::string SectionStart(DocFormat format, std::string_view name);
[[nodiscard]] std::string SectionEnd(DocFormat format, std::string_view name);

struct SectionUpdate {
  std::string Text;                   // the document with every part as the tables make it
  std::vector<std::string> Changed;   // the parts that differed
  std::vector<std::string> Problems;  // a part missing, twice, or never closed
};

// document with each generated part replaced by what the tables make now.
[[nodiscard]] SectionUpdate UpdateSections(std::string_view document, DocFormat format);

}  // namespace zandolin::shell
