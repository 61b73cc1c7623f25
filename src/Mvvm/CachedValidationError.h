#pragma once

#include <functional>

#include <QString>

// An error text computed at most once per state: the owner invalidates it when its state changes,
// the next read recomputes it.
class CachedValidationError
{
public:
    // checkError must not be empty (std::invalid_argument naming "checkError").
    explicit CachedValidationError(std::function<QString()> checkError);

    void Invalidate() { valid_ = false; }
    // Brings the error up to date; true when it is not empty.
    bool HasError() const;
    // Brings the error up to date and returns it ("" or null when there is none).
    QString ErrorMessage() const;

private:
    void Update() const;

    std::function<QString()> checkError_;
    mutable QString errorMsg_;
    mutable bool valid_ = false;
};
