// Service reply bodies: the first byte picks the record, the rest is the body. A body that does
// not decode throws JsonError and nothing else.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include <nlohmann/json.hpp>

#include "core/api/CreateNoteResponse.h"
#include "core/api/CreateStreamResponse.h"
#include "core/api/TeamMembersResponse.h"
#include "core/foundation/StrictJson.h"
#include "core/models/APIErrorResponse.h"
#include "core/models/AccountResponse.h"
#include "core/models/AlchemyInitiateResponse.h"
#include "core/models/AppleIAPResponse.h"
#include "core/models/CheckoutURLResponse.h"
#include "core/models/CreateCryptoOrderResponse.h"
#include "core/models/LocalNote.h"
#include "core/models/LoginResponse.h"
#include "core/models/NoteMetaResponse.h"
#include "core/models/NoteRevealResponse.h"
#include "core/models/PortalURLResponse.h"
#include "core/models/RegisterResponse.h"
#include "core/models/SelfInboxItem.h"
#include "core/models/SubmitTxResponse.h"
#include "core/models/Team.h"
#include "core/models/TessStream.h"
#include "core/models/User.h"
#include "core/models/VaultListResponse.h"
#include "core/models/VaultUploadResponse.h"

namespace {

using Decode = void (*)(const nlohmann::json&);

template <class T>
void decode(const nlohmann::json& json) {
    (void)T::fromJson(json);
}

constexpr std::array<Decode, 22> kDecoders = {
    decode<tess::NoteMetaResponse>,     decode<tess::NoteRevealResponse>,
    decode<tess::AccountResponse>,      decode<tess::VaultListResponse>,
    decode<tess::VaultUploadResponse>,  decode<tess::LocalNote>,
    decode<tess::APIErrorResponse>,     decode<tess::LoginResponse>,
    decode<tess::RegisterResponse>,     decode<tess::CreateNoteResponse>,
    decode<tess::CreateStreamResponse>, decode<tess::TeamMembersResponse>,
    decode<tess::AlchemyInitiateResponse>, decode<tess::AppleIAPResponse>,
    decode<tess::CheckoutURLResponse>,  decode<tess::CreateCryptoOrderResponse>,
    decode<tess::PortalURLResponse>,    decode<tess::SubmitTxResponse>,
    decode<tess::SelfInboxItem>,        decode<tess::Team>,
    decode<tess::TessStream>,           decode<tess::User>,
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const Decode decoder = kDecoders[data[0] % kDecoders.size()];
    const std::string_view body(reinterpret_cast<const char*>(data + 1), size - 1);
    try {
        decoder(tess::parseJson(body));
    } catch (const tess::JsonError&) {
    }
    return 0;
}
