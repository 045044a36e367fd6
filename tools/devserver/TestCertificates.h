#pragma once
// The devserver's own test CA and the server certificate it signs, made with OpenSSL into the state
// directory on first start and reused afterwards. Clients trust the CA through their extra-CA setting.
#include <string>
#include <vector>

namespace devserver {

struct CertificateFiles {
    std::string caCert;      // ca.pem: give this to clients
    std::string caKey;       // ca.key
    std::string serverCert;  // server.pem
    std::string serverKey;   // server.key
};

// Host names (and addresses) the server certificate covers.
std::vector<std::string> TestCertificateNames();

// Makes the files in `stateDir` unless valid ones are already there. False (and a reason) on failure.
bool EnsureTestCertificates(const std::string& stateDir, CertificateFiles& files, std::string* error);

}  // namespace devserver
