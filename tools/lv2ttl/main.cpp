// Rewrites an LV2 bundle's dsp.ttl so its scale points carry plain values (see ScalePoints.h).
// The build runs it on the bundle after the framework writes the file.
//
//     druvex-lv2-scalepoints BUNDLE/dsp.ttl

#include "tools/lv2ttl/ScalePoints.h"

#include <fstream>
#include <iostream>
#include <sstream>

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: druvex-lv2-scalepoints DSP_TTL\n";
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in)
    {
        std::cerr << "druvex-lv2-scalepoints: cannot read " << argv[1] << "\n";
        return 1;
    }
    std::stringstream text;
    text << in.rdbuf();
    in.close();

    const auto fixed = druvex::withPlainScalePoints(text.str());
    if (fixed == text.str())
        return 0;
    const std::string temporary = std::string(argv[1]) + ".partial";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << fixed;
        if (!out)
        {
            std::cerr << "druvex-lv2-scalepoints: cannot write " << temporary << "\n";
            return 1;
        }
    }
    if (std::rename(temporary.c_str(), argv[1]) != 0)
    {
        std::cerr << "druvex-lv2-scalepoints: cannot replace " << argv[1] << "\n";
        return 1;
    }
    return 0;
}
