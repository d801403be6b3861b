#pragma once
// The valid ranges of the numbers in the data catalogues and in the game controller, for the file reader.
namespace ZORV {
void RegisterCoreFieldRanges();
}
