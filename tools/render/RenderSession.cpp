/*
 * Runs one offline render from parsed options. It builds a processor, optionally lists parameters
 * and stops, then applies layout defaults, a preset and --set values in that order, optionally
 * writes a preset, and renders block by block into a 32-bit stereo WAV or, with --bench, times
 * each block instead. MIDI note events are read up front as absolute sample positions and handed
 * to each block at their offsets; when a host tempo is given, a HostPlayHead is advanced after
 * every block. Audio goes to a hidden sibling file that is moved over the output only after the
 * last block.
 */
#include "tools/render/RenderSession.h"

#include "tools/render/HostPlayHead.h"

#include "engine/PluginProcessor.h"
#include "params/ParameterListing.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <iostream>
#include <vector>

namespace druvex::render
{

namespace
{
struct TimedMidi
{
    // Absolute position from the start of the render, not an offset within a block.
    int64_t sample;
    juce::MidiMessage message;
};

int fail(const juce::String& message)
{
    std::cerr << "druvex-render: " << message << std::endl;
    return 1;
}

// CPU time of the calling thread only, read from the POSIX thread clock, so work done on other
// threads is not counted.
double threadCpuSeconds()
{
    timespec ts {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1.0e-9;
}

// Applies --set options; every identifier must name a parameter.
bool applySettings(Kestrum8AudioProcessor& processor, const RenderOptions& options, juce::String& error)
{
    for (const auto& [id, value] : options.settings)
    {
        auto* parameter = processor.parameters.getParameter(id);
        if (parameter == nullptr)
        {
            error = "unknown parameter '" + id + "' (see --list-parameters)";
            return false;
        }
        // Each value is wrapped in its own gesture so it reaches listeners as one complete edit.
        parameter->beginChangeGesture();
        // Settings hold plain values; convertTo0to1 maps them into the normalised range the call
        // expects.
        parameter->setValueNotifyingHost(parameter->convertTo0to1(static_cast<float>(value)));
        parameter->endChangeGesture();
    }
    return true;
}

bool readMidiFile(const juce::File& file, double sampleRate, std::vector<TimedMidi>& events, juce::String& error)
{
    juce::FileInputStream stream(file);
    juce::MidiFile midi;
    // The second argument asks the reader to create matching note-offs.
    if (!stream.openedOk() || !midi.readFrom(stream, true))
    {
        error = "cannot read MIDI file " + file.getFullPathName();
        return false;
    }
    // Uses the file's tempo map, so a timestamp becomes seconds × rate: 1.5 s at 48000 Hz is
    // sample 72000.
    midi.convertTimestampTicksToSeconds();

    // Only note-ons and note-offs are kept; controllers and meta events are dropped.
    for (int t = 0; t < midi.getNumTracks(); ++t)
        for (const auto* holder : *midi.getTrack(t))
            if (holder->message.isNoteOnOrOff())
                events.push_back({ static_cast<int64_t>(std::llround(holder->message.getTimeStamp() * sampleRate)),
                                   holder->message });

    // A stable sort keeps events that share a sample in the order their tracks were read.
    std::stable_sort(events.begin(), events.end(),
                     [](const TimedMidi& a, const TimedMidi& b) { return a.sample < b.sample; });
    return true;
}

double lengthInSeconds(const RenderOptions& options, Kestrum8AudioProcessor& processor)
{
    if (options.seconds)
        return *options.seconds;
    if (options.bars)
    {
        double tempo = 120.0;
        if (auto* raw = processor.parameters.getRawParameterValue("Tempo"))
            tempo = raw->load();
        // The host tempo wins only when SyncToDaw is on (at least 0.5); otherwise the Tempo
        // parameter, or 120 without one, is used.
        if (options.hostBpm && processor.parameters.getRawParameterValue("SyncToDaw") != nullptr
            && processor.parameters.getRawParameterValue("SyncToDaw")->load() >= 0.5f)
            tempo = *options.hostBpm;
        // Clamped to 30..300; e.g. 2 bars at 120 BPM give 2 × 4 × 60 / 120 = 4 s.
        tempo = juce::jlimit(30.0, 300.0, tempo);
        return *options.bars * 4.0 * 60.0 / tempo;
    }
    return 8.0;
}

std::unique_ptr<juce::AudioFormatWriter> openWriter(const juce::File& file, double sampleRate)
{
    // FileOutputStream appends to an existing file, so any old file is removed first.
    file.deleteFile();
    auto stream = std::make_unique<juce::FileOutputStream>(file);
    if (!stream->openedOk())
        return nullptr;

    juce::WavAudioFormat wav;
    // Stereo, 32 bits per sample, no metadata.
    std::unique_ptr<juce::AudioFormatWriter> writer(wav.createWriterFor(stream.get(), sampleRate, 2, 32, {}, 0));
    // When no writer is made, the unique_ptr still owns the stream and deletes it.
    if (writer != nullptr)
        stream.release(); // the writer owns it now
    return writer;
}

// Block times as shares of their deadline, summarised by nearest rank: the value at or below which
// the given fraction of blocks lie. A lone scheduler hiccup on a shared machine shows up in the
// maximum only; a real spike (a costly step, a note start) reaches the 99th percentile.
struct BlockTimeSummary
{
    double median = 0.0;
    double percentile99 = 0.0;
    double maximum = 0.0;
};

BlockTimeSummary summariseBlockTimes(std::vector<double> shares)
{
    BlockTimeSummary s;
    if (shares.empty())
        return s;
    std::sort(shares.begin(), shares.end());
    // Nearest rank: with 200 blocks, 0.99 × 200 = 198 gives index 197 and 0.5 gives index 99; with
    // one block all three values are that block.
    const auto rank = [&](double fraction) {
        const auto n = static_cast<double>(shares.size());
        const auto index = static_cast<size_t>(std::max(std::ceil(fraction * n) - 1.0, 0.0));
        return shares[std::min(index, shares.size() - 1)];
    };
    s.median = rank(0.5);
    s.percentile99 = rank(0.99);
    s.maximum = shares.back();
    return s;
}
} // namespace

int runRender(const RenderOptions& options)
{
    auto processor = std::make_unique<Kestrum8AudioProcessor>();

    // Listing happens before any preset or setting, so it shows the layout as built.
    if (options.listParameters)
    {
        std::cout << kestrum::describeParameterLayout(*processor);
        return 0;
    }

    // Defaults come first so a preset and --set values can still override them.
    if (options.layoutDefaults)
        for (auto* parameter : processor->getParameters())
            parameter->setValueNotifyingHost(parameter->getDefaultValue());

    juce::String error;
    kestrum::PresetProblem problem = kestrum::PresetProblem::none;
    if (options.presetFile != juce::File() && !processor->loadPresetFile(options.presetFile, &problem))
        return fail("cannot load preset " + options.presetFile.getFullPathName() + ": " + kestrum::describe(problem));
    if (!applySettings(*processor, options, error))
        return fail(error);

    if (options.savePresetFile != juce::File())
    {
        if (!processor->writePresetFile(options.savePresetFile))
            return fail("cannot write preset " + options.savePresetFile.getFullPathName());
        // With --save-preset and neither an output file nor --bench, the run ends here without
        // rendering.
        if (options.outputFile == juce::File() && !options.bench)
            return 0;
    }

    std::vector<TimedMidi> midiEvents;
    if (options.midiFile != juce::File() && !readMidiFile(options.midiFile, options.sampleRate, midiEvents, error))
        return fail(error);

    std::unique_ptr<HostPlayHead> playHead;
    if (options.hostBpm)
    {
        // The processor receives a pointer only; playHead keeps ownership.
        playHead = std::make_unique<HostPlayHead>(*options.hostBpm, options.hostStartPpq, options.hostLoop);
        processor->setPlayHead(playHead.get());
    }

    const int blockSize = options.blockSize;
    processor->setRateAndBufferSizeDetails(options.sampleRate, blockSize);
    processor->prepareToPlay(options.sampleRate, blockSize);

    // Computed after the preset and settings so --bars uses the tempo they set; e.g. 8 s at 48000
    // Hz gives 384000 samples.
    const auto totalSamples = static_cast<int64_t>(std::llround(lengthInSeconds(options, *processor) * options.sampleRate));

    // Audio goes to a sibling file first and replaces the output only when complete, so a failed
    // render never leaves a partial file behind.
    const auto partial = options.outputFile.getSiblingFile("." + options.outputFile.getFileName() + ".partial");
    std::unique_ptr<juce::AudioFormatWriter> writer;
    if (!options.bench)
    {
        writer = openWriter(partial, options.sampleRate);
        if (writer == nullptr)
        {
            partial.deleteFile();
            return fail("cannot write " + options.outputFile.getFullPathName());
        }
    }

    juce::AudioBuffer<float> buffer(2, blockSize);
    juce::MidiBuffer midi;
    size_t nextEvent = 0;
    // Progress shows only for renders longer than 5 s, and never in bench mode.
    const bool showProgress = !options.bench && totalSamples > static_cast<int64_t>(options.sampleRate * 5.0);
    // Used only in the bench report; e.g. 512 / 48000 is about 10.67 ms.
    const double deadline = blockSize / options.sampleRate;
    std::vector<double> blockShares;
    if (options.bench)
        blockShares.reserve(static_cast<size_t>(totalSamples / blockSize + 1));
    const double cpuStart = threadCpuSeconds();
    int lastPercent = -1;

    for (int64_t done = 0; done < totalSamples;)
    {
        // The last block may be shorter: 1000 samples in blocks of 512 run as 512 then 488.
        const int n = static_cast<int>(std::min<int64_t>(blockSize, totalSamples - done));
        buffer.setSize(2, n, false, false, true);
        midi.clear();
        // Takes every event due before this block's end; std::max keeps the offset from going
        // below zero.
        for (; nextEvent < midiEvents.size() && midiEvents[nextEvent].sample < done + n; ++nextEvent)
            midi.addEvent(midiEvents[nextEvent].message, static_cast<int>(std::max<int64_t>(0, midiEvents[nextEvent].sample - done)));

        // The timing covers processBlock and applyRecordedWrites together.
        const auto started = juce::Time::getHighResolutionTicks();
        processor->processBlock(buffer, midi);
        // This program is the message thread too: recorded notes reach the pattern between blocks.
        processor->applyRecordedWrites();
        const double elapsed = juce::Time::highResolutionTicksToSeconds(juce::Time::getHighResolutionTicks() - started);
        if (options.bench)
            blockShares.push_back(elapsed / (n / options.sampleRate));

        if (playHead)
            playHead->advance(n, options.sampleRate);

        if (writer != nullptr && !writer->writeFromAudioSampleBuffer(buffer, 0, n))
        {
            writer.reset();
            partial.deleteFile();
            return fail("cannot write " + options.outputFile.getFullPathName());
        }

        done += n;
        const int percent = static_cast<int>(100 * done / totalSamples);
        // Prints only when the tens digit changes, giving at most eleven updates.
        if (showProgress && percent / 10 != lastPercent / 10)
        {
            std::cerr << "\rrendering " << percent << "%" << std::flush;
            lastPercent = percent;
        }
    }
    if (showProgress)
        std::cerr << std::endl;

    processor->releaseResources();

    if (options.bench)
    {
        // The floor keeps the real-time factor from dividing by zero on a very short render.
        const double cpu = std::max(threadCpuSeconds() - cpuStart, 1.0e-9);
        const double audio = static_cast<double>(totalSamples) / options.sampleRate;
        const auto blocks = summariseBlockTimes(std::move(blockShares));
        std::cout << "audio: " << audio << " s at " << options.sampleRate << " Hz, block " << blockSize << "\n"
                  << "cpu: " << cpu << " s\n"
                  << "real-time factor: " << audio / cpu << "x\n"
                  << "cpu share of one core: " << 100.0 * cpu / audio << "%\n"
                  << "block time: median " << 100.0 * blocks.median << "%, 99th percentile "
                  << 100.0 * blocks.percentile99 << "%, max " << 100.0 * blocks.maximum << "% of deadline ("
                  << 1000.0 * deadline << " ms)\n";
        return 0;
    }

    writer.reset(); // flushes the header with the final length
    // Replaces any existing output file with the completed one.
    if (!partial.moveFileTo(options.outputFile))
    {
        partial.deleteFile();
        return fail("cannot write " + options.outputFile.getFullPathName());
    }
    return 0;
}

} // namespace druvex::render
