#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "table/TableEntry.h"
#include "values/ValueDataType.h"
#include "values/ValueSize.h"

class AddressItem;
struct AttachedTarget;

// What the refresh worker and the UI thread share of one address entry, behind its own lock.
struct AddressRefreshState {
    struct Update {
        uint64_t sequence;
        QString value;
    };

    std::mutex mutex;
    // Set from the UI thread's properties.
    std::string address = "0";
    ValueDataType valueType = ValueDataType::Int32;
    int32_t length = 0;
    bool active = false;
    bool editing = false;
    // Owned by the refresh.
    int64_t internalAddress = 0;
    std::vector<uint8_t> held;      // bytes of the last successful read at internalAddress
    bool holdValid = false;
    std::weak_ptr<const AttachedTarget> attachSeen; // the target the held bytes came from
    uint64_t sequence = 0;          // of the latest refresh result; older results are dropped
    // UI thread only: the entry while it exists.
    AddressItem* owner = nullptr;

    // One refresh: re-evaluate the address when asked (or after a new attach), hold, then read.
    // Nothing when the entry is being edited. Takes the lock.
    std::optional<Update> Refresh(bool reevaluate);

    void DropHeld()
    {
        held.clear();
        holdValid = false;
    }
};

// An address entry: an address expression, a value type, the live value and the hold flag.
class AddressItem : public TableEntry
{
    Q_OBJECT
public:
    // Larger lengths are refused: every refresh reads the whole value.
    static constexpr int32_t MaxLength = static_cast<int32_t>(StaticHelpers::MaxValueLength);

    AddressItem();
    ~AddressItem() override;

    bool IsActive() const { return isActive_; }
    void SetIsActive(bool active);

    QString Address() const { return address_; }
    // A real change re-evaluates the address and re-reads the value at once.
    void SetAddress(const QString& address);

    QString Value() const override { return value_; }
    // The text shown until the next refresh replaces it (the table file sets it).
    void SetValue(const QString& value) { SetText(QStringLiteral("Value"), value_, value); }

    int32_t Length() const { return length_; }
    void SetLength(int32_t length);

    ValueDataType ValueType() const { return valueType_; }
    // A real change re-reads the value at once.
    void SetValueType(ValueDataType type);

    void RefreshAddress();
    void RefreshValue();

    // Writes `text` as a value of the entry's type. A text that does not parse, or a failed write,
    // is shown in the "Error" box and writes nothing. On an active entry the written value is held.
    bool ChangeValue(const QString& text);

    int64_t InternalAddress() const;
    const std::shared_ptr<AddressRefreshState>& RefreshState() const { return state_; }

    // Applies a refresh result computed elsewhere, unless a newer one was applied already.
    void ApplyRefresh(const AddressRefreshState::Update& update);

protected:
    void IsEditingChanged() override;

private:
    std::shared_ptr<AddressRefreshState> state_;
    bool isActive_ = false;
    QString address_ = QStringLiteral("0");
    QString value_ = QStringLiteral("??");
    int32_t length_ = 0;
    ValueDataType valueType_ = ValueDataType::Int32;
};
