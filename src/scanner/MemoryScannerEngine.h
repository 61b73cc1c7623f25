#pragma once

#include "Mvvm/MyViewModel.h"

// The value scanner of the attached process.
class MemoryScannerEngine : public MyViewModel
{
    Q_OBJECT
public:
    MemoryScannerEngine() = default;
};
