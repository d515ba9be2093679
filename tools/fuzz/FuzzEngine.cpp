/*
 * Helpers shared by the fuzz targets: one lazily made processor, and checks that print a reason
 * and abort when a parameter tree or a written state holds an unknown parameter or an out-of-range
 * value. requireWellFormedState reads the bytes back through the processor's own preset reader and
 * then passes the resulting tree to requireCleanParameterTree, so both checks go through the same
 * engine instance.
 */
#include "tools/fuzz/FuzzEngine.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace druvex::fuzz
{

namespace
{
// Prints which rule broke before aborting, so a crash report names the rule and the input, not
// just the stack.
[[noreturn]] void fail(const char* what, const juce::String& detail)
{
    std::fprintf(stderr, "fuzz: %s: %s\n", what, detail.toRawUTF8());
    std::abort();
}
} // namespace

Kestrum8AudioProcessor& engine()
{
    // Never destroyed: the framework's own statics go before function-local ones made after
    // them, and shutting the framework down at exit would then free them a second time.
    static auto* framework = new juce::ScopedJuceInitialiser_GUI;
    static auto* processor = new Kestrum8AudioProcessor;
    juce::ignoreUnused(framework);
    return *processor;
}

void requireCleanParameterTree(const juce::ValueTree& tree)
{
    auto& processor = engine();
    for (const auto& child : tree)
    {
        const auto id = child["id"].toString();
        auto* parameter = processor.parameters.getParameter(id);
        if (parameter == nullptr)
            fail("an unknown parameter would travel on", id);
        const auto text = child["value"].toString();
        // getDoubleValue yields 0.0 for text that is not a number, so a garbled value passes only
        // when 0 lies inside the range.
        const double value = text.getDoubleValue();
        const auto range = parameter->getNormalisableRange();
        // The tree holds plain values, so they are compared with the plain range start..end, not
        // with 0..1.
        if (!std::isfinite(value) || value < range.start || value > range.end)
            fail("a value outside its range would travel on", id + " = " + text);
    }
}

void requireWellFormedState(const juce::MemoryBlock& state)
{
    auto& processor = engine();
    kestrum::PresetProblem problem = kestrum::PresetProblem::none;
    const auto tree = processor.readPresetState(state.getData(), static_cast<int>(state.getSize()), &problem);
    // A valid tree that still carries a problem fails as well.
    if (!tree.isValid() || problem != kestrum::PresetProblem::none)
        fail("the engine's own state does not read back", kestrum::describe(problem));
    requireCleanParameterTree(tree);
}

} // namespace druvex::fuzz
