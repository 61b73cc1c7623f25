/*
 * Runs a check on the first read after an invalidation and serves the stored text afterwards.
 */
#include "Mvvm/CachedValidationError.h"

#include <stdexcept>

CachedValidationError::CachedValidationError(std::function<QString()> checkError) : checkError_(std::move(checkError))
{
    if (!checkError_)
        throw std::invalid_argument("checkError");
}

void CachedValidationError::Update() const
{
    if (valid_)
        return;
    errorMsg_ = checkError_();
    // Set only after the check returns, so a check that throws is tried again on the next read.
    valid_ = true;
}

bool CachedValidationError::HasError() const
{
    Update();
    return !errorMsg_.isEmpty();
}

QString CachedValidationError::ErrorMessage() const
{
    Update();
    return errorMsg_;
}
