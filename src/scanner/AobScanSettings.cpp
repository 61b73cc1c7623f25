/*
 * Turns the typed pattern into nullable bytes and drops its outer wildcards.
 */
#include "scanner/AobScanSettings.h"

#include "scanner/AobUtils.h"
#include "values/HexStrings.h"

void AobScanSettings::PrepareSettings()
{
    FirstValueNullableRaw = AobUtils::Trim(ValueConverter::HexStringToNullableByteArray(Aob.toStdString()));
}
