/*
 * Provides a small test CA and a server certificate signed by it, kept as four PEM files in the
 * state directory. EnsureTestCertificates first asks Reusable whether the files on disk still
 * serve; if not, it makes both keys and both certificates anew and writes them all.
 * TestCertificateNames feeds both the making and the check, so a name added there leads to new
 * certificates at the next start. A client then has to load the new CA file.
 */
#include "tools/devserver/TestCertificates.h"

#include <openssl/bn.h>
#include <openssl/ec.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <memory>

namespace devserver {
namespace {

// The free function is a template argument, so the pointer types carry no extra state.
template <typename T, void (*F)(T*)>
struct Deleter {
    void operator()(T* p) const { F(p); }
};
using Key = std::unique_ptr<EVP_PKEY, Deleter<EVP_PKEY, EVP_PKEY_free>>;
using Cert = std::unique_ptr<X509, Deleter<X509, X509_free>>;

// Goes by characters alone: "::1" is an address, "cdn.vorn.test" is not. An address added to the
// names must consist of these characters to be entered as an IP.
bool IsAddress(const std::string& name) { return name.find_first_not_of("0123456789.:") == std::string::npos; }

bool AddExtension(X509* cert, X509* issuer, int nid, const std::string& value) {
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    // The context names issuer and subject, from which values such as "hash" and "keyid:always"
    // are worked out.
    X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value.c_str());
    if (!ext) return false;
    const bool ok = X509_add_ext(cert, ext, -1) == 1;
    // X509_add_ext stores a copy, so ext is freed here whether or not adding worked.
    X509_EXTENSION_free(ext);
    return ok;
}

// A null issuer makes the certificate sign itself. The result is null when an extension or the
// signature fails.
Cert MakeCertificate(EVP_PKEY* key, const std::string& commonName, X509* issuer, EVP_PKEY* issuerKey, bool isCa) {
    Cert cert(X509_new());
    X509* x = cert.get();
    // Versions count from zero, so 2 means X.509 v3, the one that allows extensions.
    X509_set_version(x, 2);
    BIGNUM* serial = BN_new();
    // At most 63 random bits keep the serial positive and within eight bytes; a new one for each
    // certificate tells it from earlier ones under the same issuer name.
    BN_rand(serial, 63, BN_RAND_TOP_ANY, BN_RAND_BOTTOM_ANY);
    BN_to_ASN1_INTEGER(serial, X509_get_serialNumber(x));
    BN_free(serial);
    // Starts a day back, so a client whose clock is somewhat behind accepts it.
    X509_gmtime_adj(X509_getm_notBefore(x), -24 * 3600);
    X509_gmtime_adj(X509_getm_notAfter(x), 10L * 365 * 24 * 3600);
    X509_set_pubkey(x, key);
    X509_NAME* name = X509_get_subject_name(x);
    X509_NAME_add_entry_by_txt(name, "O", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("vorn-devserver"), -1, -1, 0);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(commonName.c_str()), -1,
                               -1, 0);
    X509* signer = issuer ? issuer : x;
    // Has to follow the subject entries: for the CA, signer is x itself and its name is copied
    // here.
    X509_set_issuer_name(x, X509_get_subject_name(signer));
    // Needs the public key set above, and goes before the authority identifier, which for the CA
    // is read from this same certificate.
    bool ok = AddExtension(x, signer, NID_subject_key_identifier, "hash");
    ok = ok && AddExtension(x, signer, NID_authority_key_identifier, "keyid:always");
    if (isCa) {
        // The path length of 0 lets this CA sign server certificates but no further CA.
        ok = ok && AddExtension(x, signer, NID_basic_constraints, "critical,CA:TRUE,pathlen:0");
        ok = ok && AddExtension(x, signer, NID_key_usage, "critical,keyCertSign,cRLSign");
    } else {
        std::string san;
        for (const auto& n : TestCertificateNames()) {
            if (!san.empty()) san += ",";
            // Gives a list like "DNS:localhost,IP:::1"; clients match addresses only against IP
            // entries.
            san += (IsAddress(n) ? "IP:" : "DNS:") + n;
        }
        ok = ok && AddExtension(x, signer, NID_basic_constraints, "critical,CA:FALSE");
        ok = ok && AddExtension(x, signer, NID_key_usage, "critical,digitalSignature,keyEncipherment");
        ok = ok && AddExtension(x, signer, NID_ext_key_usage, "serverAuth");
        ok = ok && AddExtension(x, signer, NID_subject_alt_name, san);
    }
    // Signing comes last because the signature covers everything set before.
    if (!ok || X509_sign(x, issuerKey ? issuerKey : key, EVP_sha256()) == 0) return nullptr;
    return cert;
}

// Writes the certificate if there is one, else the key, so callers pass exactly one of them.
bool WritePem(const std::string& path, X509* cert, EVP_PKEY* key) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    // The mode is narrowed before any key bytes are written.
    if (key) ::chmod(path.c_str(), 0600);
    const bool ok = cert ? PEM_write_X509(f, cert) == 1 : PEM_write_PrivateKey(f, key, nullptr, nullptr, 0, nullptr, nullptr) == 1;
    // Buffered data may reach the disk only at fclose, so its result counts too.
    return std::fclose(f) == 0 && ok;
}

Cert ReadCert(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return nullptr;
    Cert cert(PEM_read_X509(f, nullptr, nullptr, nullptr));
    std::fclose(f);
    return cert;
}

// Usable when all four files are there and the server certificate is still valid for a while.
bool Reusable(const CertificateFiles& files) {
    for (const auto* p : {&files.caCert, &files.caKey, &files.serverCert, &files.serverKey})
        if (!std::filesystem::exists(*p)) return false;
    Cert server = ReadCert(files.serverCert);
    if (!server) return false;
    const time_t soon = time(nullptr) + 7 * 24 * 3600;
    // Zero means the time could not be read, so that case is refused along with expiry within
    // seven days.
    if (X509_cmp_time(X509_get0_notAfter(server.get()), const_cast<time_t*>(&soon)) <= 0) return false;
    // A certificate made by an older devserver may lack names added since.
    for (const auto& n : TestCertificateNames()) {
        // Wildcards are off, so each name must be listed itself: otherwise "*.vorn.test" would
        // hide a missing "apm.vorn.test". The wildcard entry is compared as plain text.
        const int ok = IsAddress(n) ? X509_check_ip_asc(server.get(), n.c_str(), 0)
                          : X509_check_host(server.get(), n.c_str(), n.size(), X509_CHECK_FLAG_NO_WILDCARDS, nullptr);
        if (ok != 1) return false;
    }
    return true;
}

}  // namespace

std::vector<std::string> TestCertificateNames() {
    // "cdn-bak": the backup host the boot derives from the CDN host label ("cdn" + "-bak").
    return {"cdn.vorn.test",  "backup.vorn.test", "cdn-bak.vorn.test", "apm.vorn.test", "sdk.vorn.test",
            "game.vorn.test", "*.vorn.test",      "localhost",         "127.0.0.1",     "::1"};
}

// The paths are filled in before anything can fail. The directory must exist already, as fopen
// creates none.
bool EnsureTestCertificates(const std::string& stateDir, CertificateFiles& files, std::string* error) {
    files.caCert = stateDir + "/ca.pem";
    files.caKey = stateDir + "/ca.key";
    files.serverCert = stateDir + "/server.pem";
    files.serverKey = stateDir + "/server.key";
    if (Reusable(files)) return true;

    Key caKey(EVP_EC_gen("P-256"));
    Key serverKey(EVP_EC_gen("P-256"));
    if (!caKey || !serverKey) {
        if (error) *error = "cannot generate keys";
        return false;
    }
    // The CA comes first, since the server certificate takes its issuer name, key identifier and
    // signature from it.
    Cert ca = MakeCertificate(caKey.get(), "vorn-devserver test CA", nullptr, nullptr, true);
    Cert server = ca ? MakeCertificate(serverKey.get(), "cdn.vorn.test", ca.get(), caKey.get(), false) : nullptr;
    if (!ca || !server) {
        if (error) *error = "cannot make certificates";
        return false;
    }
    if (!WritePem(files.caCert, ca.get(), nullptr) || !WritePem(files.caKey, nullptr, caKey.get()) ||
        !WritePem(files.serverCert, server.get(), nullptr) || !WritePem(files.serverKey, nullptr, serverKey.get())) {
        if (error) *error = "cannot write certificates into " + stateDir;
        return false;
    }
    return true;
}

}  // namespace devserver
