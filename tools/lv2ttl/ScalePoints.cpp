/*
 * Rewrites Turtle text line by line, remembering the latest lv2:minimum and lv2:maximum and
 * turning each following rdf:value into minimum + value × (maximum − minimum). A line starting
 * with "plug:" resets the range to 0..1, so one parameter's range never reaches the next block.
 * The marker is put at the top of the output and looked for in the input, which is what makes a
 * second run a no-op.
 */
#include "tools/lv2ttl/ScalePoints.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace druvex
{

namespace
{
const std::string marker = "# Scale point values are plain parameter values.\n";

// The number after `key` on a line such as "\tlv2:minimum -15 ;", if the line holds it.
bool numberAfter(const std::string& line, const std::string& key, double& value)
{
    const auto at = line.find(key);
    if (at == std::string::npos)
        return false;
    // The key carries its trailing space, and strtod skips any further whitespace before the
    // number.
    const char* start = line.c_str() + at + key.size();
    char* end = nullptr;
    const double parsed = std::strtod(start, &end);
    // end == start means no number follows the key; infinities and NaN are refused so they never
    // enter a range.
    if (end == start || !std::isfinite(parsed))
        return false;
    value = parsed;
    return true;
}

std::string format(double value)
{
    // Snaps near-whole results, e.g. min 0, max 3, value 0.333333333 gives 0.999999999, written as
    // 1.
    if (std::abs(value - std::round(value)) < 1.0e-4)
        value = std::round(value);
    char text[32];
    // %.9g keeps nine significant digits and drops trailing zeros: 2.5 stays 2.5, 1 prints as 1.
    std::snprintf(text, sizeof(text), "%.9g", value);
    return text;
}
} // namespace

std::string withPlainScalePoints(const std::string& turtle)
{
    if (turtle.find(marker) != std::string::npos)
        return turtle;

    std::istringstream in(turtle);
    std::string out = marker, line;
    double minimum = 0.0, maximum = 1.0;
    // getline drops each newline and the loop adds one back per line, so output always ends with a
    // newline.
    while (std::getline(in, line))
    {
        double value = 0.0;
        // rfind with position 0 is a starts-with test.
        if (line.rfind("plug:", 0) == 0)
        {
            minimum = 0.0; // each parameter block states its own range
            maximum = 1.0;
        }
        else if (numberAfter(line, "lv2:minimum ", value))
        {
            minimum = value;
        }
        else if (numberAfter(line, "lv2:maximum ", value))
        {
            maximum = value;
        }
        else if (numberAfter(line, "rdf:value ", value))
        {
            const auto at = line.find("rdf:value ");
            // Everything after the number, including the old terminator, is replaced by " ;"; e.g.
            // min -15, max 15, value 0.5 gives "rdf:value 0 ;".
            line = line.substr(0, at) + "rdf:value " + format(minimum + value * (maximum - minimum)) + " ;";
        }
        out += line;
        out += '\n';
    }
    return out;
}

} // namespace druvex
