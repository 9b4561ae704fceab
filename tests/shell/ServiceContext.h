#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "core/api/APIClient.h"
#include "core/api/PinnedSession.h"
#include "core/api/ServiceSession.h"
#include "core/auth/SignOutClient.h"
#include "core/crypto/CryptoEngine.h"
#include "core/foundation/Clock.h"
#include "core/foundation/SecureRandom.h"
#include "core/foundation/Sleep.h"
#include "core/notes/NoteHistoryClient.h"
#include "core/platform/AppGroupDefaults.h"
#include "core/platform/Calendar.h"
#include "core/platform/HapticsRecorder.h"
#include "core/platform/KeychainClient.h"
#include "core/platform/PurchaseStore.h"
#include "core/platform/UrlOpenerClient.h"
#include "core/platform/UserDefaults.h"
#include "core/platform/WidgetCenter.h"
#include "core/streams/StreamHistoryClient.h"
#include "tests/ui_notes/PlatformFakes.h"
#include "ui/app/ShellContext.h"
#include "ui/platform/QtDocumentPicker.h"
#include "ui/platform/QtMainThreadExecutor.h"

namespace tess::testing {

// The app's context with live clients aimed at a TLS test service; everything the app keeps stays
// in memory or in `data` (the note and stream histories). Links it opens go to `urlOpener`.
inline ShellContext serviceContext(const std::string& origin, const std::shared_ptr<PinnedSession>& session,
                                   const std::filesystem::path& data,
                                   const std::shared_ptr<RecordingUrlOpener>& urlOpener) {
    Dependencies deps = Dependencies::test();
    deps.set(APIClient::makeLive(origin, session));
    deps.set(ServiceSession::over(origin, session));
    deps.set(SignOutClient::make(origin, session));
    deps.set(CryptoEngine::live());
    deps.set(SecureRandom::liveValue());
    deps.set(Sleep::liveValue());
    deps.set(Clock::liveValue());
    deps.set(Calendar::liveValue());
    deps.set(KeychainClient::inMemory());
    deps.set(UserDefaults::inMemory());
    deps.set(NoteHistoryClient::live(data));
    deps.set(StreamHistoryClient::live(data));
    deps.set(PurchaseStore::liveValue());
    deps.set(WidgetCenter::liveValue());
    deps.set(AppGroupDefaults::liveValue());
    deps.set(UrlOpenerClient::over(urlOpener));
    PlatformServices services;
    services.pasteboard = std::make_shared<RecordingPasteboard>();
    services.haptics = std::make_shared<HapticsRecorder>();
    services.urlOpener = urlOpener;
    services.share = std::make_shared<RecordingShareService>();
    return ShellContext{std::move(deps), std::make_shared<QtMainThreadExecutor>(), std::move(services),
                        std::make_shared<QtDocumentPicker>()};
}

}  // namespace tess::testing
