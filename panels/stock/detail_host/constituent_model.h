// The member list of the block and index panels is a GridModelHSHQ the panel's constituent
// grid owns. The first start gives the grid a new model; later starts re-type the same model
// for the newly bound block or index, so opening another block empties and refills it.
//
// Thread safety: UI thread only.
#pragma once

#include <string>

class CGridCtrlUI;

// |category| 9 (members of the block |key|) or 10 (components of the index whose id |key| holds
// in decimal). Nothing for a null grid.
void GiveConstituentModel(CGridCtrlUI* grid, int category, const std::string& key);
