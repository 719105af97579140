// zandolin_update_docs [--check] FILE...: each FILE's parts made from the program's
// tables brought up to date (a .md file as Markdown, any other as a man
// page). --check changes nothing and exits 1 when a part is out of date.

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "zandolin/formats/SafeWrite.h"
#include "zandolin/shell/DocSections.h"

int main(int argc, char** argv) {
  using zandolin::shell::DocFormat;
  bool check = false;
  std::vector<std::string> files;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--check") {
      check = true;
    } else {
      files.push_back(arg);
    }
  }
  if (files.empty()) {
    std::fputs("Usage: zandolin_update_docs [--check] FILE...\n", stderr);
    return 2;
  }
  int status = 0;
  for (const std::string& file : files) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
      std::fprintf(stderr, "zandolin_update_docs: cannot read %s\n", file.c_str());
      return 2;
    }
    std::ostringstream text;
    text << in.rdbuf();
    const bool markdown = file.size() >= 3 && file.compare(file.size() - 3, 3, ".md") == 0;
    const auto update =
        zandolin::shell::UpdateSections(text.str(), markdown ? DocFormat::Markdown : DocFormat::Man);
    for (const std::string& problem : update.Problems) {
      std::fprintf(stderr, "%s: %s\n", file.c_str(), problem.c_str());
      status = 1;
    }
    for (const std::string& part : update.Changed) {
      std::fprintf(stderr, "%s: the part \"%s\" %s\n", file.c_str(), part.c_str(),
                   check ? "is out of date" : "was brought up to date");
    }
    if (update.Changed.empty()) {
      continue;
    }
    if (check) {
      status = 1;
    } else if (std::string error; !zandolin::formats::WriteFileSafely(file, update.Text, {}, error)) {
      std::fprintf(stderr, "zandolin_update_docs: %s\n", error.c_str());
      return 2;
    }
  }
  return status;
}
