#include "sound/io/speech.hpp"

#include <windows.h>
#include <sapi.h>

#include <fmt/format.h>

#include "plumbing/detached_thread.hpp"
#include "plumbing/mid_sentence.hpp"
#include "plumbing/utf8.hpp"

namespace tallix {

namespace {

// "SAPI error 0x80004001: not implemented"
std::string sapi_error(HRESULT result) {
    wchar_t* message = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
        static_cast<DWORD>(result), 0, reinterpret_cast<wchar_t*>(&message), 0, nullptr);
    const std::string words = length > 0 ? mid_sentence(to_utf8(std::wstring_view(message, length))) : std::string();
    LocalFree(message);
    const std::string code = fmt::format("SAPI error 0x{:08X}", static_cast<unsigned long>(result));
    return words.empty() ? code : code + ": " + words;
}

// The voice lives on this thread from start to end: COM is set up here, the
// voice is made once (loading its engine takes a while, before any text
// comes), and each text is queued with it and spoken in order by SAPI's own
// thread while this one goes back to wait for the next.
void run_voice(Receiver<std::string> texts, Sender<AppEvent> failures) {
    // Handing a text over never competes with the threads that judge presses.
    SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_BELOW_NORMAL);
    const HRESULT com = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    ISpVoice* voice = nullptr;
    HRESULT failure = com;
    if (SUCCEEDED(com)) {
        failure = CoCreateInstance(CLSID_SpVoice, nullptr, CLSCTX_ALL, IID_ISpVoice, reinterpret_cast<void**>(&voice));
    }
    bool reported = false;
    for (Received<std::string> text = texts.recv(); text.value; text = texts.recv()) {
        if (voice) failure = voice->Speak(to_wide(*text.value).c_str(), SPF_ASYNC | SPF_IS_NOT_XML, nullptr);
        // The first failure only: the moderator knows from then on.
        if (FAILED(failure) && !reported) {
            reported = true;
            failures.send(event::SpeechUnavailable{sapi_error(failure)});
        }
    }
    if (voice) voice->Release();
    if (SUCCEEDED(com)) CoUninitialize();
}

}  // namespace

// Windows has no speech command: the text goes to the system's own voice
// (SAPI), with the voice and rate set in Windows' Text to Speech settings.
// Texts are spoken one after the other, never at the same time.
struct SystemSpeech::Voice {
    Sender<std::string> texts;
};

SystemSpeech::SystemSpeech(Sender<AppEvent> failures) : voice_(std::make_unique<Voice>()) {
    auto [sender, receiver] = make_channel<std::string>();
    voice_->texts = std::move(sender);
    spawn_detached(run_voice, std::move(receiver), std::move(failures));
}

SystemSpeech::~SystemSpeech() = default;

void SystemSpeech::speak(const std::string& text) {
    voice_->texts.send(text);
}

}  // namespace tallix
