/*
 * Finds message texts by key and fills in their arguments. A lookup tries the table of the current
 * language, then English, then falls back to the key itself, and in each case hands out a
 * reference to storage that outlives the call. Formatting walks the message once and takes
 * arguments in order, checking the kind each one holds instead of trusting the directive.
 */
#include "model/i18n.h"

#include <mutex>
#include <set>

#include "model/catalogue.h"
#include "model/fixed_point.h"
#include "model/quantities.h"

namespace tavrin {

std::string ResolveLanguage(std::string_view code) {
  return code == "zh-CN" ? "zh-CN" : "en-US";
}

Translator NewTranslator() {
  return Translator{};
}

namespace {
// Unknown keys answer with themselves; they are kept here so T can hand out a reference.
const std::string& internedKey(std::string_view key) {
  // Keys are never erased and set nodes do not move, so a returned reference stays valid after the
  // lock is released, whatever other threads add.
  static std::mutex mutex;
  static std::set<std::string, std::less<>> keys;
  std::lock_guard lock(mutex);
  auto it = keys.find(key);
  if (it == keys.end()) it = keys.emplace(key).first;
  return *it;
}
}  // namespace

const std::string& Translator::T(std::string_view key) const {
  const Catalogue& c = MessageCatalogue();
  const bool chinese = lang_ == "zh-CN";
  for (const MessageTable* table : {chinese ? &c.chinese : &c.english, &c.english}) {
    if (auto it = table->find(key); it != table->end()) return it->second;
  }
  return internedKey(key);
}

namespace {
std::string argAsText(const FormatArg& arg) {
  if (auto* s = std::get_if<std::string>(&arg)) return *s;
  if (auto* i = std::get_if<std::int64_t>(&arg)) return std::to_string(*i);
  return FormatFixed(std::get<double>(arg), 6);
}
}  // namespace

std::string FormatMessage(std::string_view format, std::span<const FormatArg> args) {
  std::string out;
  std::size_t next = 0;
  for (std::size_t i = 0; i < format.size(); ++i) {
    if (format[i] != '%' || i + 1 == format.size()) {
      out += format[i];
      continue;
    }
    std::string_view rest = format.substr(i + 1);
    if (rest.front() == '%') {
      out += '%';
      ++i;
      continue;
    }
    char verb;
    int decimals = 6;
    // i is left on the directive's last character, and the loop's own step moves past it. A plain
    // %f keeps six decimals.
    if (rest.starts_with(".1f")) {
      verb = 'f', decimals = 1, i += 3;
    } else if (rest.front() == 's' || rest.front() == 'd' || rest.front() == 'f') {
      verb = rest.front(), i += 1;
    } else {
      out += '%';  // not a directive of ours: print it as it stands
      continue;
    }
    if (next >= args.size()) {
      out += "%!";
      continue;
    }
    // A literal %% or an unknown directive uses up no argument.
    const FormatArg& arg = args[next++];
    if (verb == 'd' && std::holds_alternative<std::int64_t>(arg)) {
      out += GroupedCount(std::get<std::int64_t>(arg));
    } else if (verb == 'f' && !std::holds_alternative<std::string>(arg)) {
      // An integer is accepted for %f: 3 under %.1f prints as 3.0.
      const double v = std::holds_alternative<double>(arg)
                           ? std::get<double>(arg)
                           : static_cast<double>(std::get<std::int64_t>(arg));
      out += FormatFixed(v, decimals);
    } else {
      // Takes %s and mismatched kinds: a double 1.5 under %d prints as 1.500000.
      out += argAsText(arg);
    }
  }
  return out;
}

}  // namespace tavrin
