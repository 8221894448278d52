#pragma once

namespace content {

// The four character templates of the catalogue ("TPS_Spider", "TPS_Chimp", "TPS_Spider_Black",
// "TPS_Ranger"): skinned humanoids with their animator, IK proxy and TPSConfig.
void InstallCharacters();

}  // namespace content
