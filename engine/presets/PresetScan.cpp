#include "engine/presets/PresetScan.h"

#include <cstring>
#include <string_view>
#include <unordered_set>

namespace kestrum
{

const char* describe(PresetProblem problem) noexcept
{
    switch (problem)
    {
        case PresetProblem::none: return "a preset";
        case PresetProblem::unreadable: return "the file cannot be read";
        case PresetProblem::tooLarge: return "too large to be a preset (over 16 MB)";
        case PresetProblem::badBlockHeader: return "bad state block header";
        case PresetProblem::notAPreset: return "not a DRUVEX preset";
        case PresetProblem::nestedTooDeep: return "nested too deep to be a preset";
        case PresetProblem::tooManyElements: return "too many elements to be a preset";
        case PresetProblem::tooManyAttributes: return "too many attributes to be a preset";
    }
    return "not a DRUVEX preset";
}

namespace
{
bool isSpace(char c) noexcept
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// A byte-level reader: every byte XML gives meaning to is ASCII, so UTF-8 text needs no decoding
// to find tags, names and quoted values.
class ShapeScanner
{
public:
    ShapeScanner(const char* text, size_t size, const PresetShapeLimits& l) : p(text), end(text + size), limits(l)
    {
        names.reserve(static_cast<size_t>(limits.maximumDistinctNames) + 1);
    }

    PresetProblem run()
    {
        while (p < end)
        {
            const auto* open = static_cast<const char*>(std::memchr(p, '<', static_cast<size_t>(end - p)));
            if (open == nullptr)
                return PresetProblem::none;
            p = open + 1;
            if (p >= end)
                return PresetProblem::none;

            if (*p == '/')
            {
                depth = depth > 0 ? depth - 1 : 0;
                if (!skipPast(">"))
                    return PresetProblem::none;
            }
            else if (*p == '?')
            {
                if (!skipPast("?>"))
                    return PresetProblem::none;
            }
            else if (*p == '!')
            {
                const bool skipped = startsWith("!--") ? skipPast("-->") : startsWith("![CDATA[") ? skipPast("]]>") : skipPast(">");
                if (!skipped)
                    return PresetProblem::none;
            }
            else if (const auto problem = startTag(); problem != PresetProblem::none)
            {
                return problem;
            }
        }
        return PresetProblem::none;
    }

private:
    PresetProblem startTag()
    {
        if (++elements > limits.maximumElements)
            return PresetProblem::tooManyElements;
        if (!remember(readName()))
            return PresetProblem::tooManyAttributes;

        int attributesHere = 0;
        while (p < end)
        {
            while (p < end && isSpace(*p))
                ++p;
            if (p >= end)
                break;
            if (*p == '>')
            {
                ++p;
                return enter();
            }
            if (*p == '/')
            {
                ++p;
                if (p < end && *p == '>')
                {
                    ++p;
                    return PresetProblem::none;
                }
                continue;
            }

            const auto name = readName();
            if (name.empty())
            {
                ++p; // a stray character: the parser will reject the text
                continue;
            }
            if (++attributesHere > limits.maximumAttributesPerElement || ++attributes > limits.maximumAttributes
                || !remember(name))
                return PresetProblem::tooManyAttributes;

            while (p < end && isSpace(*p))
                ++p;
            if (p < end && *p == '=')
            {
                ++p;
                while (p < end && isSpace(*p))
                    ++p;
                if (p < end && (*p == '"' || *p == '\''))
                {
                    const char quote = *p++;
                    const auto* close = static_cast<const char*>(std::memchr(p, quote, static_cast<size_t>(end - p)));
                    p = close != nullptr ? close + 1 : end;
                }
            }
        }
        return PresetProblem::none;
    }

    PresetProblem enter()
    {
        return ++depth > limits.maximumNesting ? PresetProblem::nestedTooDeep : PresetProblem::none;
    }

    std::string_view readName()
    {
        const auto* start = p;
        while (p < end && !isSpace(*p) && *p != '=' && *p != '>' && *p != '/' && *p != '<' && *p != '"' && *p != '\'')
            ++p;
        return { start, static_cast<size_t>(p - start) };
    }

    bool remember(std::string_view name)
    {
        if (name.empty())
            return true;
        names.insert(name);
        return static_cast<int>(names.size()) <= limits.maximumDistinctNames;
    }

    bool startsWith(const char* literal) const noexcept
    {
        const auto length = std::strlen(literal);
        return static_cast<size_t>(end - p) >= length && std::memcmp(p, literal, length) == 0;
    }

    bool skipPast(const char* terminator)
    {
        const std::string_view rest(p, static_cast<size_t>(end - p));
        const auto found = rest.find(terminator);
        if (found == std::string_view::npos)
        {
            p = end;
            return false;
        }
        p += found + std::strlen(terminator);
        return true;
    }

    const char* p;
    const char* const end;
    const PresetShapeLimits& limits;
    int depth = 0, elements = 0, attributes = 0;
    std::unordered_set<std::string_view> names;
};
} // namespace

namespace
{
// The parser skips a processing instruction inside an element as if it were space, then steps
// back before it to read the text that follows, and goes round for ever ("<P><?pi?>x"). Where
// an element starts is for the parser to decide, and damaged text can make it disagree with any
// scan, so a processing instruction anywhere but at the very start is refused: a preset has its
// XML declaration and no other, and "<" inside its values is always escaped.
bool hasProcessingInstructionPastProlog(const char* text, size_t size)
{
    const std::string_view all(text, size);
    size_t from = all.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0; // a byte-order mark
    while (from < all.size() && isSpace(all[from]))
        ++from;
    if (all.compare(from, 2, "<?") == 0)
    {
        const auto end = all.find("?>", from + 2);
        if (end == std::string_view::npos)
            return false; // an unterminated declaration: the parser rejects it
        from = end + 2;
    }
    return all.find("<?", from) != std::string_view::npos;
}
} // namespace

PresetProblem scanPresetShape(const char* text, size_t size, const PresetShapeLimits& limits)
{
    if (text == nullptr || size == 0)
        return PresetProblem::none;
    if (hasProcessingInstructionPastProlog(text, size))
        return PresetProblem::notAPreset;
    return ShapeScanner(text, size, limits).run();
}

} // namespace kestrum
