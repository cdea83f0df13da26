#pragma once

// The file names of a project's three documents, in its folder.
namespace strovane::project {

inline constexpr const char* kParGenFileName = "ParGen.xml";
inline constexpr const char* kReceivePdoFileName = "RPDOs.xml";
inline constexpr const char* kTransmitPdoFileName = "TPDOs.xml";

} // namespace strovane::project
