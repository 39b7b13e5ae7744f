#pragma once
// The device's copy of the paid-coin batches the server keeps: filled from the server's purchase list,
// it counts the coins that have not expired, spends from the batches that expire first, stores itself in
// the save data under "WalletList" and sends the changed counts back with the save-data upload.
//
// Class-wide by design; the state lives in the current engine's registry (one wallet per engine). An
// upload marks each batch it sends with the count sent, and a successful upload clears only the batches
// whose count is still that count: a spend made while the upload ran stays marked and goes next time.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "api/Messages.h"
#include "engine/Task.h"
#include "foundation/persistence/SaveDataContracts.h"

namespace net {

class WalletManager {
 public:
  static constexpr const char* kSaveKey = "WalletList";
  static constexpr const char* kUploadPrefix = "ServerData.Purchase.";

  struct WalletItem {
    std::int32_t id = 0;
    std::string productId;
    std::int32_t count = 0;
    std::int64_t expireDate = 0;  // UTC ticks (100 ns since 0001-01-01)
    bool wantUpload = false;
    bool operator==(const WalletItem&) const = default;
  };

  class WalletList : public foundation::ISaveDataSerializer,
                     public foundation::ISaveDataUploader,
                     public std::enable_shared_from_this<WalletList> {
   public:
    static constexpr std::string_view TypeName() { return "WalletList"; }
    std::vector<WalletItem> list;

    std::string Serialize() override;
    // Throws on text that is not the stored form.
    void Deserialize(const std::string& json) override;
    foundation::SaveUploadData MakeUploadData() override;
    void PostUpload(bool success) override;
    engine::Task<void> UploadTask();

    bool WantSave() const { return m_wantsave; }
    void SetWantSave(bool value) { m_wantsave = value; }

   private:
    bool m_wantsave = false;
    std::vector<std::pair<std::int32_t, std::int32_t>> m_uploadItems;  // (id, count sent)
  };

  // Replaces the wallet by the server's purchase list and stores it for the device only. A batch spent
  // here and not yet uploaded keeps the lower count and its mark, and an upload is requested for it.
  static void Setup(const std::vector<api::Purchase>& purchases);
  // The paid coins not expired.
  static std::int32_t GetCount();
  // Spends up to `number` paid coins, earliest expiry first; answers the part left unspent.
  static std::int32_t Consume(std::int32_t number);
  // Writes the wallet with an upload request when it changed (every frame).
  static void Save();
  static WalletList& Purchases();

  // Registers the wallet as the network manager's IWalletSetup and the inventory's IWallet.
  static void RegisterServices();
};

// UTC ticks of a protobuf timestamp.
std::int64_t TicksOf(const google::protobuf::Timestamp& t);

}  // namespace net
