#include <fontconfig/fontconfig.h>

#include <memory>
#include <string>

#include "zandolin/platform/Text.h"

namespace zandolin::platform {
namespace {

// Plain fontconfig sends the Windows name to its default sans font, which
// has no Japanese. These are the metric-compatible P Gothics that stand in
// for it, best first, under both spellings of its name.
constexpr const char* kFormFontNames[] = {"ＭＳ Ｐゴシック", "MS PGothic"};
constexpr const char* kStandIns[] = {"IPAPGothic", "IPA Pゴシック", "IPAexGothic",
                                     "VL PGothic", "TakaoPGothic",  "Noto Sans CJK JP"};

std::string FormFontAliases() {
  std::string xml = "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n<fontconfig>\n";
  for (const char* name : kFormFontNames) {
    xml += "  <alias binding=\"strong\">\n    <family>" + std::string(name) + "</family>\n    <prefer>\n";
    for (const char* standIn : kStandIns) {
      xml += "      <family>" + std::string(standIn) + "</family>\n";
    }
    xml += "    </prefer>\n  </alias>\n";
  }
  return xml + "</fontconfig>\n";
}

// The stage label's own character: a font without it is no use.
constexpr FcChar32 kMen = 0x9762;  // 面

struct ConfigDeleter {
  void operator()(FcConfig* c) const { FcConfigDestroy(c); }
};
struct PatternDeleter {
  void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
struct FontSetDeleter {
  void operator()(FcFontSet* s) const { FcFontSetDestroy(s); }
};

std::string FileOf(FcPattern* font) {
  FcChar8* file = nullptr;
  if (FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch || file == nullptr) {
    return {};
  }
  return reinterpret_cast<const char*>(file);
}

bool Writes(FcPattern* font, FcChar32 c) {
  FcCharSet* chars = nullptr;
  return FcPatternGetCharSet(font, FC_CHARSET, 0, &chars) == FcResultMatch && FcCharSetHasChar(chars, c);
}

}  // namespace

std::string FindFontFile(std::string_view family) {
  std::unique_ptr<FcConfig, ConfigDeleter> config(FcInitLoadConfigAndFonts());
  if (!config) {
    return {};
  }
  const std::string aliases = FormFontAliases();
  FcConfigParseAndLoadFromMemory(config.get(), reinterpret_cast<const FcChar8*>(aliases.c_str()), FcFalse);

  std::unique_ptr<FcPattern, PatternDeleter> pattern(FcPatternCreate());
  const std::string name(family);
  FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str()));
  FcPatternAddString(pattern.get(), FC_LANG, reinterpret_cast<const FcChar8*>("ja"));
  FcConfigSubstitute(config.get(), pattern.get(), FcMatchPattern);
  FcDefaultSubstitute(pattern.get());

  FcResult result = FcResultNoMatch;
  std::unique_ptr<FcFontSet, FontSetDeleter> fonts(
      FcFontSort(config.get(), pattern.get(), FcFalse, nullptr, &result));
  if (!fonts || fonts->nfont == 0) {
    return {};
  }
  for (int i = 0; i < fonts->nfont; ++i) {
    if (Writes(fonts->fonts[i], kMen)) {
      std::string file = FileOf(fonts->fonts[i]);
      if (!file.empty()) {
        return file;
      }
    }
  }
  // Nothing writes Japanese: the best match still writes the digits.
  return FileOf(fonts->fonts[0]);
}

}  // namespace zandolin::platform
