/*
 * Creates the test CA and server certificate in a temporary directory, verifies them with OpenSSL
 * the way a TLS client would, and then repeats the call to see that the CA is kept.
 */
#include <gtest/gtest.h>

#include "tools/devserver/TestCertificates.h"

#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {
namespace fs = std::filesystem;

std::string Read(const std::string& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(TestCertificates, ServerCertificateIsSignedByTheCaForEveryNameAndIsReused) {
    const fs::path dir = fs::temp_directory_path() / ("vorn-certs-" + std::to_string(getpid()));
    fs::create_directories(dir);
    devserver::CertificateFiles files;
    std::string error;
    ASSERT_TRUE(devserver::EnsureTestCertificates(dir.string(), files, &error)) << error;

    FILE* f = std::fopen(files.caCert.c_str(), "rb");
    X509* ca = PEM_read_X509(f, nullptr, nullptr, nullptr);
    std::fclose(f);
    f = std::fopen(files.serverCert.c_str(), "rb");
    X509* server = PEM_read_X509(f, nullptr, nullptr, nullptr);
    std::fclose(f);
    ASSERT_TRUE(ca && server);
    X509_STORE* store = X509_STORE_new();
    // The store takes its own reference to the CA, so the test still has to free both the store
    // and its certificate.
    X509_STORE_add_cert(store, ca);
    X509_STORE_CTX* ctx = X509_STORE_CTX_new();
    X509_STORE_CTX_init(ctx, store, server, nullptr);
    // Verification then also demands that the certificate may be used by a TLS server, beyond
    // having a valid signature.
    X509_STORE_CTX_set_purpose(ctx, X509_PURPOSE_SSL_SERVER);
    EXPECT_EQ(X509_verify_cert(ctx), 1) << X509_verify_cert_error_string(X509_STORE_CTX_get_error(ctx));
    for (const char* host : {"cdn.vorn.test", "cdn-bak.vorn.test", "backup.vorn.test", "other.vorn.test", "localhost"})
        EXPECT_EQ(X509_check_host(server, host, 0, 0, nullptr), 1) << host;
    EXPECT_EQ(X509_check_ip_asc(server, "127.0.0.1", 0), 1);
    // A mismatch gives 0 and an internal error a negative value, so the test asks only that the
    // result is not 1.
    EXPECT_NE(X509_check_host(server, "cdn.vorn.example", 0, 0, nullptr), 1);
    X509_STORE_CTX_free(ctx);
    X509_STORE_free(store);
    X509_free(ca);
    X509_free(server);

    // A second start keeps the CA clients already trust.
    const std::string before = Read(files.caCert);
    // A newly generated CA would have different bytes, so equal file contents show that the first
    // one was reused.
    ASSERT_TRUE(devserver::EnsureTestCertificates(dir.string(), files, &error)) << error;
    EXPECT_EQ(Read(files.caCert), before);
    fs::remove_all(dir);
}

}  // namespace
