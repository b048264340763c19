// The standalone app: JUCE's standalone window around the plug-in, as JUCE's own app
// makes it, except that on a first start a running JACK server (jackd, or PipeWire's
// JACK) is chosen over ALSA. Once the user picks a device in the audio settings, the
// holder stores that choice and it wins from then on.

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_audio_plugin_client/juce_audio_plugin_client.h>
#include <juce_audio_plugin_client/utility/juce_CreatePluginFilter.h>
#include <juce_audio_utils/juce_audio_utils.h>
#include <juce_gui_extra/juce_gui_extra.h>

#include <juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h>

namespace Dovrel
{
namespace
{
    /** The first JACK device when a JACK server answers, else empty. JUCE loads libjack
        at run time, so where JACK is not installed this finds nothing. */
    juce::String runningJackDevice()
    {
        std::unique_ptr<juce::AudioIODeviceType> jack (juce::AudioIODeviceType::createAudioIODeviceType_JACK());

        if (jack == nullptr)
            return {};

        jack->scanForDevices();
        const auto outputs = jack->getDeviceNames (false);
        return outputs.isEmpty() ? juce::String() : outputs[jack->getDefaultDeviceIndex (false)];
    }

    class StandaloneApp : public juce::JUCEApplication
    {
    public:
        StandaloneApp()
        {
            juce::PropertiesFile::Options options;
            options.applicationName = getApplicationName();
            options.filenameSuffix = ".settings";
            options.osxLibrarySubFolder = "Application Support";
#if JUCE_LINUX || JUCE_BSD
            options.folderName = "~/.config";
#endif
            appProperties.setStorageParameters (options);
        }

        const juce::String getApplicationName() override
        {
            return JucePlugin_Name;
        }
        const juce::String getApplicationVersion() override
        {
            return JucePlugin_VersionString;
        }
        bool moreThanOneInstanceAllowed() override
        {
            return true;
        }
        void anotherInstanceStarted (const juce::String&) override {}

        void initialise (const juce::String&) override
        {
            auto* settings = appProperties.getUserSettings();

            // With a stored setup the holder restores it and ignores this name.
            const auto preferredDevice = settings->containsKey ("audioSetup") ? juce::String() : runningJackDevice();

            mainWindow = std::make_unique<juce::StandaloneFilterWindow> (
                getApplicationName(),
                juce::LookAndFeel::getDefaultLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId),
                settings, false, preferredDevice);
            mainWindow->setVisible (true);
        }

        void shutdown() override
        {
            mainWindow = nullptr;
            appProperties.saveIfNeeded();
        }

        void systemRequestedQuit() override
        {
            if (mainWindow != nullptr)
                mainWindow->pluginHolder->savePluginState();

            if (juce::ModalComponentManager::getInstance()->cancelAllModalComponents())
            {
                juce::Timer::callAfterDelay (100,
                                             []
                                             {
                                                 if (auto* app = juce::JUCEApplicationBase::getInstance())
                                                     app->systemRequestedQuit();
                                             });
            }
            else
            {
                quit();
            }
        }

    private:
        juce::ApplicationProperties appProperties;
        std::unique_ptr<juce::StandaloneFilterWindow> mainWindow;
    };
} // namespace
} // namespace Dovrel

juce::JUCEApplicationBase* juce_CreateApplication();
juce::JUCEApplicationBase* juce_CreateApplication()
{
    return new Dovrel::StandaloneApp();
}
