/*
 * Writes the program's tables of keys, options and settings as Markdown or as man page source, and
 * puts them into an existing document between marker lines. GeneratedSections makes the three
 * parts for a format, and SectionStart and SectionEnd give the lines that enclose each one.
 * UpdateSections looks for those lines and replaces only what lies between them, so the rest of
 * the document stays as it was. Both formats run over the same tables, so a new row appears in
 * each of them.
 */
#include "zandolin/shell/DocSections.h"

#include <algorithm>

#include "zandolin/formats/KeyTable.h"
#include "zandolin/platform/Input.h"
#include "zandolin/shell/OptionTable.h"
#include "zandolin/shell/Settings.h"

namespace zandolin::shell {

namespace {

// Help texts are broken into lines for --help; a table cell is one line.
std::string OneLine(std::string_view text) {
  std::string out(text);
  std::replace(out.begin(), out.end(), '\n', ' ');
  return out;
}

// A table cell: a bar would end it, and <word> would read as a tag.
std::string MarkdownCell(std::string_view text) {
  std::string out;
  // The string OneLine returns lives until the loop ends, because the range binds to it directly.
  for (const char c : OneLine(text)) {
    switch (c) {
      case '|':
        out += "\\|";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// Text for troff: a backslash starts an escape, a plain minus may become a
// hyphen, and a line starting with a dot or quote would be a request.
std::string ManText(std::string_view text) {
  // More than one byte in UTF-8, so it is matched as a piece of text and not in the tests on
  // single characters.
  constexpr std::string_view kTimes = "\u00d7";
  std::string out;
  bool lineStart = true;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '`') {
      // lineStart is left as it is, so a dot that follows a code mark at the start of a line is
      // still guarded.
      continue;  // code marks are README's
    }
    // The text counts as starting a line even where the caller puts it after other words. That
    // does no harm there, since \& prints nothing.
    if (lineStart && (c == '.' || c == '\'')) {
      out += "\\&";
    }
    if (text.substr(i, kTimes.size()) == kTimes) {
      out += "\\(mu";
      // Stops on the sign's last byte; the loop's own step then passes it.
      i += kTimes.size() - 1;
    } else if (c == '\\') {
      out += "\\e";
    } else if (c == '-') {
      out += "\\-";
    } else {
      out += c;
    }
    lineStart = c == '\n';
  }
  return out;
}

// The documents' words for an option: its details where it has them, as a
// sentence.
std::string OptionWords(const OptionRow& row) {
  std::string words(row.Details.empty() ? row.Help : row.Details);
  // Only a to z is raised, so a text that starts with a digit, a dash or a capital stays as it is.
  if (!words.empty() && words.front() >= 'a' && words.front() <= 'z') {
    words.front() = static_cast<char>(words.front() - 'a' + 'A');
  }
  return words;
}

// The pad controls that press a key: its own, then those bound to it until
// the player binds them elsewhere.
std::string PadControls(const formats::KeyRow& row) {
  std::string out;
  row.Pad.ForEach([&](formats::PadControl control) {
    out += (out.empty() ? "" : ", ") + std::string(formats::PadControlName(control));
  });
  row.PadBound.ForEach([&](formats::PadControl control) {
    out += (out.empty() ? "" : ", ") + std::string(formats::PadControlName(control)) + " (by default)";
  });
  return out;
}

std::string OptionWithArgument(const OptionRow& row) {
  return row.Argument.empty() ? std::string(row.Name)
                              : std::string(row.Name) + " " + std::string(row.Argument);
}

std::string MarkdownKeys() {
  std::string out = "| Key | Gamepad | What it does | In a replay |\n|---|---|---|---|\n";
  for (const formats::KeyRow& row : formats::kKeyTable) {
    out += "| " + MarkdownCell(row.Label) + " | " + MarkdownCell(PadControls(row)) + " | " +
           MarkdownCell(row.Help) + " | `" + std::string(row.ReplayName) + "` |\n";
  }
  // These rows have no pad control and no replay name; the blank cells keep the four columns of
  // the header.
  for (const platform::ComfortKeyRow& row : platform::kComfortKeyTable) {
    out += "| " + MarkdownCell(row.Label) + " | | " + MarkdownCell(row.Help) + " | |\n";
  }
  return out;
}

std::string MarkdownOptions() {
  std::string out = "| Option | What it does |\n|---|---|\n";
  for (const OptionRow& row : kOptionTable) {
    out += "| `" + OptionWithArgument(row) + "` | " + MarkdownCell(OptionWords(row)) + " |\n";
  }
  return out;
}

std::string MarkdownSettings() {
  std::string out = "| Setting | Default | What it does |\n|---|---|---|\n";
  for (const SettingDescription& s : DescribeSettings()) {
    // An empty default is the bare word none, without code marks, which sets it apart from a real
    // value.
    out += "| `" + std::string(s.Name) + "` | " + (s.Default.empty() ? "none" : "`" + s.Default + "`") +
           " | " + MarkdownCell(s.Help) + " |\n";
  }
  return out;
}

std::string ManKeys() {
  std::string out;
  for (const formats::KeyRow& row : formats::kKeyTable) {
    // .TP takes the next line as the tag and what follows as its indented text, so each piece must
    // end its line. The full stop is added here, so Help must not bring its own.
    out += ".TP\n.B " + ManText(row.Label) + "\n" + ManText(row.Help) + ".\n";
    const std::string pad = PadControls(row);
    if (!pad.empty()) {
      out += "Gamepad: " + ManText(pad) + ".\n";
    }
    out += "In a replay: \\fB" + ManText(row.ReplayName) + "\\fR.\n";
  }
  for (const platform::ComfortKeyRow& row : platform::kComfortKeyTable) {
    out += ".TP\n.B " + ManText(row.Label) + "\n" + ManText(row.Help) + ".\n";
  }
  return out;
}

std::string ManOptions() {
  std::string out;
  for (const OptionRow& row : kOptionTable) {
    out += ".TP\n";
    if (row.Argument.empty()) {
      out += ".B " + ManText(row.Name) + "\n";
    } else {
      // .BI sets its arguments in bold and italic by turns and joins them without a space, so the
      // space goes inside the quotes: --data with DIR gives .BI \-\-data " DIR", the name bold and
      // the argument italic.
      out += ".BI " + ManText(row.Name) + " \" " + ManText(row.Argument) + "\"\n";
    }
    std::string words = ManText(OptionWords(row));
    // Details may be whole sentences already, so the stop is added only where there is none.
    if (!words.ends_with('.')) {
      words += '.';
    }
    out += words + "\n";
  }
  return out;
}

std::string ManSettings() {
  std::string out;
  for (const SettingDescription& s : DescribeSettings()) {
    // .BR alternates bold and roman: the name is bold, the equals sign roman and the default bold
    // again.
    out += ".TP\n.BR " + ManText(s.Name) + " \" = \" \"" +
           (s.Default.empty() ? "(none)" : ManText(s.Default)) + "\"\n" + ManText(s.Help) + "\n";
  }
  return out;
}

// A comment in either format, so the markers do not show in the rendered document.
std::string CommentLine(DocFormat format, std::string_view words) {
  return format == DocFormat::Markdown ? "<!-- " + std::string(words) + " -->"
                                       : ".\\\" " + std::string(words);
}

}  // namespace

std::vector<DocSection> GeneratedSections(DocFormat format) {
  if (format == DocFormat::Markdown) {
    return {{"keys", MarkdownKeys()}, {"options", MarkdownOptions()}, {"settings", MarkdownSettings()}};
  }
  return {{"keys", ManKeys()}, {"options", ManOptions()}, {"settings", ManSettings()}};
}

std::string SectionStart(DocFormat format, std::string_view name) {
  return CommentLine(format,
                     "made from the program's tables by scripts/update-docs.sh: " + std::string(name));
}

std::string SectionEnd(DocFormat format, std::string_view name) {
  return CommentLine(format, "end of " + std::string(name));
}

// Each part is handled on the text the earlier ones left behind. A part whose markers are wrong is
// reported in Problems and left untouched while the others still go ahead, so Text may be only
// partly updated.
SectionUpdate UpdateSections(std::string_view document, DocFormat format) {
  SectionUpdate update;
  update.Text = std::string(document);
  for (const DocSection& section : GeneratedSections(format)) {
    const std::string start = SectionStart(format, section.Name) + "\n";
    const std::string end = SectionEnd(format, section.Name) + "\n";
    const size_t at = update.Text.find(start);
    // The marker must begin a line; at position 0 there is no character before it to look at.
    if (at == std::string::npos || (at != 0 && update.Text[at - 1] != '\n')) {
      update.Problems.push_back("no line \"" + SectionStart(format, section.Name) + "\"");
      continue;
    }
    // With two start lines it would be unclear which part to replace, and the other would go
    // stale.
    if (update.Text.find(start, at + start.size()) != std::string::npos) {
      update.Problems.push_back("the part \"" + section.Name + "\" is marked twice");
      continue;
    }
    const size_t body = at + start.size();
    const size_t close = update.Text.find(end, body);
    // For an empty part close equals body, and the character before it is the start marker's own
    // newline, so the test still holds. The start marker is never empty, so close - 1 cannot go
    // below zero.
    if (close == std::string::npos || update.Text[close - 1] != '\n') {
      update.Problems.push_back("the part \"" + section.Name + "\" has no line \"" +
                                SectionEnd(format, section.Name) + "\"");
      continue;
    }
    // A part that is already equal is not listed, so Changed stays empty for a document that is up
    // to date.
    if (update.Text.compare(body, close - body, section.Text) != 0) {
      update.Changed.push_back(section.Name);
      update.Text.replace(body, close - body, section.Text);
    }
  }
  return update;
}

}  // namespace zandolin::shell
