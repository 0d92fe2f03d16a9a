#include "sound/io/system_voice.hpp"

#include <windows.h>
#include <sapi.h>

#include <fmt/format.h>

#include "plumbing/com_apartment_windows.hpp"
#include "plumbing/mid_sentence.hpp"
#include "plumbing/utf8.hpp"

namespace tallix {

namespace {

// Past this a text that has not ended is given up, so that a voice that
// hangs cannot hold every later number back; "12 Player" takes about 1 s.
constexpr DWORD LONGEST_TEXT_MS = 10'000;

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

// SAPI's event-interest bit for one event (the SDK's SPFEI macro, which the
// mingw-w64 headers lack): the event's own bit and the two reserved ones.
constexpr ULONGLONG interest_in(SPEVENTENUM event) {
    return (1ULL << event) | (1ULL << SPEI_RESERVED1) | (1ULL << SPEI_RESERVED2);
}

// What an event carries in its lParam belongs to whoever takes the event.
void release_payload(const SPEVENT& event) {
    switch (event.elParamType) {
        case SPET_LPARAM_IS_POINTER:
        case SPET_LPARAM_IS_STRING: CoTaskMemFree(reinterpret_cast<void*>(event.lParam)); break;
        case SPET_LPARAM_IS_TOKEN:
        case SPET_LPARAM_IS_OBJECT: reinterpret_cast<IUnknown*>(event.lParam)->Release(); break;
        default: break;
    }
}

// The system's voice (SAPI), with the voice and rate set in Windows' Text to
// Speech settings, on the thread that made it. Each text is handed to SAPI's
// own thread, and this one waits for the end of its stream, which is also
// where a failure part-way (a sound device that went away) shows.
class SapiVoice final : public WholeTextVoice {
public:
    SapiVoice() : com_(COINIT_MULTITHREADED), failure_(com_.result()) {
        if (!com_.ready()) return;
        failure_ = CoCreateInstance(CLSID_SpVoice, nullptr, CLSCTX_ALL, IID_ISpVoice, reinterpret_cast<void**>(&voice_));
        const ULONGLONG end_of_stream = interest_in(SPEI_END_INPUT_STREAM);
        if (SUCCEEDED(failure_)) failure_ = voice_->SetInterest(end_of_stream, end_of_stream);
        if (SUCCEEDED(failure_)) failure_ = voice_->SetNotifyWin32Event();
    }
    ~SapiVoice() override {
        if (voice_) voice_->Release();
    }
    SapiVoice(const SapiVoice&) = delete;
    SapiVoice& operator=(const SapiVoice&) = delete;

    std::optional<std::string> speak_through(const std::string& text) override {
        if (FAILED(failure_)) return sapi_error(failure_);
        ULONG stream = 0;
        const HRESULT queued = voice_->Speak(to_wide(text).c_str(), SPF_ASYNC | SPF_IS_NOT_XML, &stream);
        if (FAILED(queued)) return sapi_error(queued);
        if (!wait_for_end_of(stream)) {
            // Dropped, so that the next text is not spoken after it.
            voice_->Speak(nullptr, SPF_PURGEBEFORESPEAK, nullptr);
            return "SAPI did not finish speaking";
        }
        SPVOICESTATUS status{};
        if (SUCCEEDED(voice_->GetStatus(&status, nullptr)) && FAILED(status.hrLastResult)) {
            return sapi_error(status.hrLastResult);
        }
        return std::nullopt;
    }

private:
    bool wait_for_end_of(ULONG stream) {
        const ULONGLONG give_up = GetTickCount64() + LONGEST_TEXT_MS;
        const HANDLE notified = voice_->GetNotifyEventHandle();
        for (;;) {
            // Reset before the events are read, so that one queued after the
            // reading sets it again and the wait below returns for it.
            ResetEvent(notified);
            SPEVENT event{};
            ULONG fetched = 0;
            bool ended = false;
            while (voice_->GetEvents(1, &event, &fetched) == S_OK && fetched == 1) {
                ended = ended || (event.eEventId == SPEI_END_INPUT_STREAM && event.ulStreamNum == stream);
                release_payload(event);
            }
            if (ended) return true;
            const ULONGLONG now = GetTickCount64();
            if (now >= give_up) return false;
            WaitForSingleObject(notified, static_cast<DWORD>(give_up - now));
        }
    }

    ComApartment com_;
    ISpVoice* voice_ = nullptr;
    HRESULT failure_;  // why the voice cannot speak at all
};

}  // namespace

// Windows has no speech command: the text goes to the system's own voice.
std::unique_ptr<WholeTextVoice> make_system_voice() {
    return std::make_unique<SapiVoice>();
}

void lower_speech_thread_priority() {
    SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_BELOW_NORMAL);
}

}  // namespace tallix
