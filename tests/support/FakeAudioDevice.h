/*
 * Provides an audio device type that offers one output device, "Fake Out", with a chosen number of
 * outputs named "Out 1" to "Out n", a fixed 48000 Hz rate and 512-sample buffer. Opening keeps
 * only the requested outputs the device actually has. Starting only sets a flag, so no audio
 * callback ever runs. openFakeDevice registers the type with a device manager, selects it, and
 * opens the device with an explicit output mask.
 */
#pragma once

// An audio device type with one device of a chosen number of named outputs, for tests of code
// that follows the device manager. It never calls back: nothing here plays audio.

#include <juce_audio_devices/juce_audio_devices.h>

namespace kestrum::test
{

class FakeAudioDevice : public juce::AudioIODevice
{
public:
    FakeAudioDevice(const juce::String& name, int outputs) : juce::AudioIODevice(name, "Fake"), outputCount(outputs) {}

    juce::StringArray getOutputChannelNames() override
    {
        juce::StringArray names;
        for (int i = 1; i <= outputCount; ++i)
            names.add("Out " + juce::String(i));
        return names;
    }
    juce::StringArray getInputChannelNames() override { return {}; }
    juce::Array<double> getAvailableSampleRates() override { return { 48000.0 }; }
    juce::Array<int> getAvailableBufferSizes() override { return { 512 }; }
    int getDefaultBufferSize() override { return 512; }
    juce::String open(const juce::BigInteger&, const juce::BigInteger& outputs, double, int) override
    {
        active = outputs;
        // Clears every requested bit at or above outputCount. For example, with 4 outputs and bits
        // 0 and 5 requested, the highest bit is 5, so two bits from bit 4 are cleared, leaving bit
        // 0. When nothing is out of range, jmax makes the count 0.
        active.setRange(outputCount, juce::jmax(0, active.getHighestBit() + 1 - outputCount), false);
        opened = true;
        return {};
    }
    void close() override { opened = false; }
    bool isOpen() override { return opened; }
    void start(juce::AudioIODeviceCallback*) override { playing = true; }
    void stop() override { playing = false; }
    bool isPlaying() override { return playing; }
    juce::String getLastError() override { return {}; }
    int getCurrentBufferSizeSamples() override { return 512; }
    double getCurrentSampleRate() override { return 48000.0; }
    int getCurrentBitDepth() override { return 32; }
    juce::BigInteger getActiveOutputChannels() const override { return active; }
    juce::BigInteger getActiveInputChannels() const override { return {}; }
    int getOutputLatencyInSamples() override { return 0; }
    int getInputLatencyInSamples() override { return 0; }

private:
    int outputCount;
    juce::BigInteger active;
    bool opened = false, playing = false;
};

class FakeAudioDeviceType : public juce::AudioIODeviceType
{
public:
    explicit FakeAudioDeviceType(int outputs) : juce::AudioIODeviceType("Fake"), outputCount(outputs) {}

    void scanForDevices() override {}
    juce::StringArray getDeviceNames(bool wantInputNames) const override
    {
        // No input names are listed, so the type offers only the output device.
        return wantInputNames ? juce::StringArray() : juce::StringArray("Fake Out");
    }
    int getDefaultDeviceIndex(bool) const override { return 0; }
    int getIndexOfDevice(juce::AudioIODevice* device, bool asInput) const override
    {
        // Any non-null device asked for as an output maps to index 0, the only device.
        return device != nullptr && !asInput ? 0 : -1;
    }
    bool hasSeparateInputsAndOutputs() const override { return true; }
    juce::AudioIODevice* createDevice(const juce::String& outputDeviceName, const juce::String&) override
    {
        // Only the advertised name creates a device; any other name gives nullptr, which the
        // manager treats as failure to open.
        return outputDeviceName == "Fake Out" ? new FakeAudioDevice(outputDeviceName, outputCount) : nullptr;
    }

private:
    int outputCount;
};

// A device manager whose only device is the fake one, opened with the given outputs enabled
// (device output n is bit n - 1).
inline void openFakeDevice(juce::AudioDeviceManager& manager, int outputs, const juce::BigInteger& enabled)
{
    // The manager takes ownership of the type through the unique_ptr.
    manager.addAudioDeviceType(std::make_unique<FakeAudioDeviceType>(outputs));
    manager.setCurrentAudioDeviceType("Fake", true);
    juce::AudioDeviceManager::AudioDeviceSetup setup;
    setup.outputDeviceName = "Fake Out";
    // Without this, the manager would pick its own default outputs and ignore the enabled mask.
    setup.useDefaultOutputChannels = false;
    setup.outputChannels = enabled;
    setup.sampleRate = 48000.0;
    setup.bufferSize = 512;
    manager.setAudioDeviceSetup(setup, true);
}

} // namespace kestrum::test
