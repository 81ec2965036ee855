/*
 * Turns the arguments into one Options value, or throws UsageError with a message for the user.
 * parseOptions walks the arguments once; it handles plain flags itself and looks up options with a
 * value in the valueOptions table, whose store function parses the value, writes it into the
 * Options and says whether it was good. The entries that take numbers share parseNumbers, which
 * accepts the whole text or nothing. A repeated --mode or --path adds to the earlier ones; for the
 * others the last value stands.
 */
#include "options.h"

#include <charconv>
#include <optional>
#include <string_view>

namespace kxload {

const char usage[] = R"(usage: kxload [options] FILE...
  --mode N=V     set converter mode N of the .flt plug-in (may be repeated)
  --notify N     notification level, 1 to 5
  --path DIRS    folders to search, colon-separated; a file's own folder is always searched
  --frames N     run N frames before printing, on one channel of one pipe
  --eye X,Y,Z    where that channel's eye is (default 0,-10,0)
  --summary      print only the summary line of each file
  --help
  --             end the options: what follows is files, even a name that begins with '-'
)";

namespace {

/// Exactly `Count` finite numbers, with `separator` between them.
template <class Number, std::size_t Count>
std::optional<std::array<Number, Count>> parseNumbers(std::string_view text, char separator = 0) {
    std::array<Number, Count> numbers{};
    const char* next = text.begin();
    for (Number& number : numbers) {
        // The first number has no separator before it. For 26=1 the second round finds next at
        // '=', steps over it and parses 1; text that ends early, as 26 does, fails here.
        if (next != text.begin() && (next == text.end() || *next++ != separator))
            return std::nullopt;
        const auto [end, error] = std::from_chars(next, text.end(), number);
        // from_chars reads inf and nan as floats without an error, hence the second test. Its
        // error code covers an empty text and a number too large for the type.
        if (error != std::errc() || !std::isfinite(number)) return std::nullopt;
        next = end;
    }
    return next == text.end() ? std::optional(numbers) : std::nullopt;
}

/// An option that takes a value. `store` says whether the value was a good one.
struct ValueOption {
    std::string_view name;
    const char* wanted;
    bool (*store)(std::string_view value, Options& options);
};

constexpr ValueOption valueOptions[] = {
    {"--mode", "two whole numbers, as in 26=1",
     [](std::string_view value, Options& options) {
         const auto pair = parseNumbers<int, 2>(value, '=');
         if (pair) options.modes.push_back({pair->front(), pair->back()});
         return pair.has_value();
     }},
    {"--notify", "a level from 1 to 5",
     [](std::string_view value, Options& options) {
         const auto level = parseNumbers<int, 1>(value);
         // A level that does not parse becomes 0, which lies below the range tested next.
         options.notifyLevel = level ? level->front() : 0;
         return options.notifyLevel >= KxNotifyFatal && options.notifyLevel <= KxNotifyDebug;
     }},
    {"--path", "a list of folders",
     [](std::string_view value, Options& options) {
         // Each list brings its own leading colon, so a and then b give :a:b, and searchFor can
         // put a folder straight before it.
         options.path.append(":").append(value);
         return true;
     }},
    {"--frames", "a count of 0 or more",
     [](std::string_view value, Options& options) {
         const auto count = parseNumbers<int, 1>(value);
         options.frames = count ? count->front() : -1;
         return options.frames >= 0;
     }},
    {"--eye", "three numbers, as in 0,-10,0",
     [](std::string_view value, Options& options) {
         const auto eye = parseNumbers<float, 3>(value, ',');
         if (eye) options.eye = kxVec3::from(*eye);
         return eye.has_value();
     }},
};

const ValueOption& valueOptionNamed(const std::string& name) {
    for (const ValueOption& option : valueOptions) {
        if (option.name == name) return option;
    }
    throw UsageError("unknown option " + name);
}

}  // namespace

Options parseOptions(std::span<char* const> arguments) {
    Options options;
    for (auto next = arguments.begin(); next != arguments.end();) {
        const std::string argument = *next++;
        if (argument == "--") {
            options.files.insert(options.files.end(), next, arguments.end());
            break;
        }
        if (!argument.starts_with('-')) {
            options.files.push_back(argument);
        } else if (argument == "--summary") {
            options.summaryOnly = true;
        } else if (argument == "--help") {
            options.help = true;
        } else {
            const ValueOption& option = valueOptionNamed(argument);
            // The value is whatever comes next, even if it begins with '-', so that --eye -1,0,0
            // works. The end is tested first, since there is nothing to read there.
            if (next == arguments.end() || !option.store(*next++, options)) {
                throw UsageError(argument + " needs " + option.wanted);
            }
        }
    }
    // Help needs no file, but a bad option beside it still throws.
    if (options.files.empty() && !options.help) throw UsageError("no file to load");
    return options;
}

}  // namespace kxload
