#include "profile/config_writer.h"

#include <yaml-cpp/yaml.h>

#include "errors/errors.h"
#include "profile/config_reader.h"
#include "text/controls.h"
#include "text/utf8.h"
#include "text/yaml_scalar.h"

namespace tovi::profile {

namespace {

// yaml-cpp can write these raw, where a reader refuses them (C0 and C1 controls, DEL) or takes
// them as a line break (CR, NEL, LS, PS).
bool mustBeEscaped(char32_t cp) { return text::isControl(cp) || cp == 0x2028 || cp == 0x2029; }

// Whether the text needs its non-ASCII characters escaped. Refuses what cannot be written so
// that it reads back: bytes that are not UTF-8, and U+FFFE and U+FFFF, which yaml-cpp escapes
// as U+FFFD.
bool needsEscapes(std::string_view s) {
  bool escape = false;
  for (std::size_t i = 0; i < s.size();) {
    const text::Rune rune = text::decodeRune(s, i);
    if (text::isInvalidAt(s, i) || rune.codePoint == 0xfffe || rune.codePoint == 0xffff) {
      throw errors::Error("a profile name or API key is not valid UTF-8");
    }
    escape = escape || mustBeEscaped(rune.codePoint);
    i += rune.size;
  }
  return escape;
}

void emitText(YAML::Emitter& out, const std::string& s) {
  // yaml-cpp leaves texts such as 730 or true plain, which would read back as
  // other types. The style is set emitter-wide because its per-value
  // manipulator misplaces blanks at indentation 4.
  const bool escape = needsEscapes(s);
  if (escape || text::yamlNeedsQuotes(s)) {
    out.SetStringFormat(YAML::DoubleQuoted);
    if (escape) out.SetOutputCharset(YAML::EscapeNonAscii);
    out << s;
    out.SetOutputCharset(YAML::EmitNonAscii);
    out.SetStringFormat(YAML::Auto);
  } else {
    out << s;
  }
}

}  // namespace

std::string serializeConfig(const Config& config) {
  YAML::Emitter out;
  out.SetIndent(4);
  out << YAML::BeginMap << YAML::Key << "default_profile" << YAML::Value;
  emitText(out, config.defaultProfile);
  out << YAML::Key << "profiles" << YAML::Value;
  if (config.profiles.empty()) out << YAML::Flow;
  out << YAML::BeginMap;
  for (const auto& [name, profile] : config.profiles) {
    out << YAML::Key;
    emitText(out, name);
    out << YAML::Value << YAML::BeginMap << YAML::Key << "api_key" << YAML::Value;
    emitText(out, profile.apiKey);
    out << YAML::EndMap;
  }
  out << YAML::EndMap << YAML::EndMap;
  if (!out.good()) throw errors::Error(out.GetLastError());
  std::string written = std::string(out.c_str()) + "\n";
  // yaml-cpp's escaping has gaps in the rarer characters: a text it cannot write so that it
  // reads back the same is refused rather than saved changed.
  bool readsBack = false;
  try {
    readsBack = parseConfig(written) == config;
  } catch (const errors::Error&) {
  }
  if (!readsBack) throw errors::Error("a profile name or API key cannot be written so that it reads back the same");
  return written;
}

}  // namespace tovi::profile
