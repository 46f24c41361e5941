#pragma once

#include <string>

namespace vk::server::test {

// Writes a fresh P-256 key and a self-signed certificate for 127.0.0.1 (as its subject
// alternative name), both PEM. The certificate doubles as its own CA file for clients.
void WriteSelfSignedCertificate(const std::string& certificatePath, const std::string& keyPath);

}  // namespace vk::server::test
