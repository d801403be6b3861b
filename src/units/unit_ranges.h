#pragma once
// The valid ranges of the numbers in unit templates (towers, creeps, projectiles), for the file reader.
namespace ZORV {
void RegisterUnitFieldRanges();
}
