#pragma once

namespace toolkr {

// The support addresses kept in the "e-mail" setting. The general one was written by older
// versions of the tool; it is replaced by the MFD one, which the data-file windows and
// commands name when they tell the user where to send a file.
inline constexpr char kGeneralSupportEmail[] = "suporte@korven.com.br";
inline constexpr char kMfdSupportEmail[] = "suporte.mfd@korven.com.br";

}  // namespace toolkr
