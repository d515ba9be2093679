// The LV2 bundle lists each choice with the plain value a host must send for it.

#include "tests/support/ProcessorFixture.h"
#include "tools/lv2ttl/ScalePoints.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace kestrum::test
{

// Runs withPlainScalePoints on a hand-made Turtle text and checks that normalised scale-point
// values come out as plain values inside each parameter's minimum and maximum. The run must also
// leave points alone when it finds nothing to map them with.
TEST(Lv2ScalePoints, NormalisedValuesBecomePlainOnes)
{
    // Worked cases: "shape" spans 0 to 9, so 0.111111 maps to 0 + 0.111111 × 9 ≈ 1 and 1 maps to
    // 9. "offset" spans -2 to 2, so 0 maps to -2 and 1 maps to 2. "toggle" has no minimum or
    // maximum and must keep its value of 1. The tab before ";" after "lv2:maximum 9" checks that
    // the parser tolerates stray whitespace.
    const std::string turtle = "plug:shape\n\ta lv2:Parameter ;\n\tlv2:default 0 ;\n\tlv2:minimum 0 ;\n\tlv2:maximum 9\t ;\n"
                               "\tlv2:scalePoint [\n\t\trdfs:label \"Bell\" ;\n\t\trdf:value 0 ;\n\t], [\n"
                               "\t\trdfs:label \"Low Shelf\" ;\n\t\trdf:value 0.111111 ;\n\t], [\n"
                               "\t\trdfs:label \"All Pass\" ;\n\t\trdf:value 1 ;\n\t] .\n\n"
                               "plug:offset\n\ta lv2:Parameter ;\n\tlv2:minimum -2 ;\n\tlv2:maximum 2\t ;\n"
                               "\tlv2:scalePoint [\n\t\trdfs:label \"low\" ;\n\t\trdf:value 0 ;\n\t], [\n"
                               "\t\trdfs:label \"high\" ;\n\t\trdf:value 1 ;\n\t] .\n\n"
                               "plug:toggle\n\ta lv2:Parameter ;\n\tlv2:scalePoint [\n\t\trdf:value 1 ;\n\t] .\n";
    const auto fixed = druvex::withPlainScalePoints(turtle);
    for (const char* expected : { "rdf:value 0 ;\n\t], [\n\t\trdfs:label \"Low Shelf\" ;\n\t\trdf:value 1 ;",
                                  "\"All Pass\" ;\n\t\trdf:value 9 ;", "\"low\" ;\n\t\trdf:value -2 ;",
                                  "\"high\" ;\n\t\trdf:value 2 ;",
                                  "plug:toggle\n\ta lv2:Parameter ;\n\tlv2:scalePoint [\n\t\trdf:value 1 ;" })
        EXPECT_NE(fixed.find(expected), std::string::npos) << expected << "\nin:\n" << fixed;
    // If the plain 1 of "Low Shelf" were read as normalised again it would become 9, so equality
    // shows that already plain values are not converted twice.
    EXPECT_EQ(druvex::withPlainScalePoints(fixed), fixed); // a second run changes nothing
}

// Compares the generated bundle with the processor's own choice parameters, so the TTL and the
// parameter layout must agree label by label.
TEST(Lv2ScalePoints, TheBuiltBundleListsEveryChoiceAtItsPlainValue)
{
    std::ifstream in(DRUVEX_LV2_TTL);
    ASSERT_TRUE(in) << DRUVEX_LV2_TTL;
    std::stringstream buffer;
    buffer << in.rdbuf();
    const auto turtle = buffer.str();

    auto processor = makeProcessor(false);
    int checked = 0;
    for (auto* parameter : processor->getParameters())
    {
        auto* choice = dynamic_cast<juce::AudioParameterChoice*>(parameter);
        // Only choice parameters with more than two options are checked.
        if (choice == nullptr || choice->choices.size() <= 2)
            continue;
        // A parameter's block is found by its "plug:<id>" subject at the start of a line.
        const auto block = turtle.find("plug:" + choice->paramID.toStdString() + "\n");
        ASSERT_NE(block, std::string::npos) << choice->paramID;
        auto at = block;
        for (int i = 0; i < choice->choices.size(); ++i)
        {
            const auto label = "rdfs:label \"" + choice->choices[i].toStdString() + "\" ;\n\t\trdf:value " + std::to_string(i) + " ;";
            // Each search starts where the previous label was found, so the labels must appear in
            // index order with rdf:value equal to the choice index.
            at = turtle.find(label, at);
            ASSERT_NE(at, std::string::npos) << choice->paramID << " choice " << i;
        }
        ++checked;
    }
    // Requiring more than ten checked parameters stops the test from passing when the layout or
    // the TTL has lost its choices.
    EXPECT_GT(checked, 10);
}

} // namespace kestrum::test
