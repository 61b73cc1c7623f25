#include "table/AddressItem.h"

#include <algorithm>

#include "table/EntryAccess.h"
#include "table/TableDialogs.h"

namespace {

QString Unreadable()
{
    return QStringLiteral("??");
}

// Sizes outside this range cannot be read as one value (a bad type or length from a file).
bool SaneSize(int32_t size)
{
    return size > 0 && size <= AddressItem::MaxLength * 2 + 1;
}

// Owner identity: an ended attach is never mistaken for a later one at the same address.
bool SameTarget(const std::weak_ptr<const AttachedTarget>& seen, const EntryAccess::Target& now)
{
    return !seen.owner_before(now) && !now.owner_before(seen);
}

} // namespace

std::optional<AddressRefreshState::Update> AddressRefreshState::Refresh(bool reevaluate)
{
    std::lock_guard lock(mutex);
    if (editing)
        return std::nullopt;
    const EntryAccess::Target target = EntryAccess::CurrentTarget();
    if (!SameTarget(attachSeen, target)) {
        // Bytes read from one process are never written into another.
        attachSeen = target;
        DropHeld();
        reevaluate = true;
    }
    if (reevaluate) {
        const int64_t evaluated = EntryAccess::EvaluateAddress(address);
        if (evaluated != internalAddress)
            DropHeld(); // held bytes belong to the address they were read at
        internalAddress = evaluated;
    }

    const int32_t size = EntryAccess::MemorySize(target, valueType, length);
    QString text = Unreadable();
    if (!SaneSize(size)) {
        DropHeld();
    } else {
        if (active && holdValid && held.size() == static_cast<size_t>(size))
            (void)EntryAccess::Write(target, internalAddress, held); // a failed hold write is retried next tick
        std::vector<uint8_t> buffer(static_cast<size_t>(size));
        if (internalAddress != 0 && EntryAccess::Read(target, internalAddress, buffer)) {
            held = std::move(buffer);
            holdValid = true;
            text = EntryAccess::ValueText(target, held, valueType);
        } else {
            DropHeld();
        }
    }
    return Update{++sequence, text};
}

AddressItem::AddressItem() : state_(std::make_shared<AddressRefreshState>())
{
    state_->owner = this;
    state_->attachSeen = EntryAccess::CurrentTarget();
}

AddressItem::~AddressItem()
{
    std::lock_guard lock(state_->mutex);
    state_->owner = nullptr;
}

void AddressItem::SetIsActive(bool active)
{
    if (!Set(QStringLiteral("IsActive"), isActive_, active))
        return;
    std::lock_guard lock(state_->mutex);
    state_->active = active;
}

void AddressItem::SetAddress(const QString& address)
{
    if (!SetText(QStringLiteral("Address"), address_, address))
        return;
    {
        std::lock_guard lock(state_->mutex);
        state_->address = address.toStdString();
        state_->DropHeld();
    }
    RefreshAddress();
    RefreshValue();
}

void AddressItem::SetLength(int32_t length)
{
    if (!Set(QStringLiteral("Length"), length_, length))
        return;
    std::lock_guard lock(state_->mutex);
    state_->length = length;
    state_->DropHeld();
}

void AddressItem::SetValueType(ValueDataType type)
{
    if (!Set(QStringLiteral("ValueType"), valueType_, type))
        return;
    {
        std::lock_guard lock(state_->mutex);
        state_->valueType = type;
        state_->DropHeld();
    }
    RefreshValue();
}

void AddressItem::IsEditingChanged()
{
    std::lock_guard lock(state_->mutex);
    state_->editing = IsEditing();
}

void AddressItem::RefreshAddress()
{
    std::lock_guard lock(state_->mutex);
    const int64_t evaluated = EntryAccess::EvaluateAddress(state_->address);
    if (evaluated != state_->internalAddress)
        state_->DropHeld();
    state_->internalAddress = evaluated;
}

void AddressItem::RefreshValue()
{
    if (const auto update = state_->Refresh(false))
        ApplyRefresh(*update);
}

int64_t AddressItem::InternalAddress() const
{
    std::lock_guard lock(state_->mutex);
    return state_->internalAddress;
}

void AddressItem::ApplyRefresh(const AddressRefreshState::Update& update)
{
    {
        std::lock_guard lock(state_->mutex);
        if (update.sequence != state_->sequence)
            return; // a newer refresh has been made since
    }
    SetValue(update.value);
}

bool AddressItem::ChangeValue(const QString& text)
{
    const EntryAccess::ParsedValue parsed = EntryAccess::ParseValue(text, valueType_, length_);
    if (!parsed.error.isEmpty()) {
        TableDialogs::ShowError(parsed.error);
        return false;
    }
    if (parsed.nothingToWrite)
        return true;

    // The box below waits for the user: it is shown only once the entry is unlocked, so the
    // refresh and the results it has already queued for this entry go on meanwhile.
    const auto update = [&]() -> std::optional<AddressRefreshState::Update> {
        std::lock_guard lock(state_->mutex);
        const EntryAccess::Target target = EntryAccess::CurrentTarget();
        if (!SameTarget(state_->attachSeen, target)) {
            // Attached anew since the last refresh: the address belongs to the new process.
            state_->attachSeen = target;
            state_->internalAddress = EntryAccess::EvaluateAddress(state_->address);
        }
        const int64_t address = state_->internalAddress;
        if (address == 0 || !EntryAccess::Write(target, address, parsed.bytes))
            return std::nullopt;
        // The edit becomes what an active entry holds: what is there now, with the bytes written.
        const int32_t size = EntryAccess::MemorySize(target, state_->valueType, state_->length);
        QString shown = Unreadable();
        state_->DropHeld();
        if (SaneSize(size)) {
            std::vector<uint8_t> now(static_cast<size_t>(size));
            if (EntryAccess::Read(target, address, now)) {
                std::copy_n(parsed.bytes.begin(), std::min(parsed.bytes.size(), now.size()), now.begin());
                state_->held = std::move(now);
                state_->holdValid = true;
                shown = EntryAccess::ValueText(target, state_->held, state_->valueType);
            }
        }
        return AddressRefreshState::Update{++state_->sequence, shown};
    }();
    if (!update) {
        TableDialogs::ShowError(EntryAccess::WriteFailedMessage());
        return false;
    }
    ApplyRefresh(*update);
    return true;
}
