/*
 * Makes a small certificate chain in memory with OpenSSL and hands it out as Qt objects. The
 * constructor creates the authority's key and has it sign its own certificate; each later request
 * for a server certificate makes a fresh key and has the same signing routine issue for it under
 * the authority. Keys and certificates cross from OpenSSL to Qt as PEM text written to memory
 * BIOs. A client accepts the server certificates only if it was given the authority's certificate
 * as a trusted one.
 */
#pragma once

#include <QByteArray>
#include <QSslCertificate>
#include <QSslKey>
#include <QStringList>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <memory>
#include <stdexcept>

// A certificate authority made for one test process, and server certificates it signs: EC P-256
// keys, valid from an hour ago for thirty days. Throws when OpenSSL fails.
class TestAuthority {
public:
    struct Leaf {
        QSslCertificate certificate;
        QSslKey key;
    };

    TestAuthority()
    {
        // The key comes first: sign() uses it both as the subject's public key and as the signing
        // key here. The null subject key also keeps sign() from reading cert, which is still null.
        key.reset(newKey());
        cert.reset(sign(QStringLiteral("Quillory Test Authority"), nullptr, {}));
    }

    // The authority's certificate, in PEM.
    QByteArray pem() const { return pemOf(cert.get()); }
    QSslCertificate certificate() const { return QSslCertificate(pem(), QSsl::Pem); }

    // A server certificate for the host names, the first one its common name.
    Leaf leaf(const QStringList &hosts) const
    {
        const std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> leafKey(newKey(), EVP_PKEY_free);
        const std::unique_ptr<X509, decltype(&X509_free)> issued(sign(hosts.value(0), leafKey.get(), hosts), X509_free);
        const std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new(BIO_s_mem()), BIO_free);
        // No cipher and no passphrase, so the key is written in the clear and Qt can read it back
        // without asking for one.
        if (!PEM_write_bio_PrivateKey(bio.get(), leafKey.get(), nullptr, nullptr, 0, nullptr, nullptr))
            throw std::runtime_error("cannot write a test key");
        // QSslKey must be told the algorithm, so QSsl::Ec has to change together with the key type
        // in newKey().
        Leaf made{QSslCertificate(pemOf(issued.get()), QSsl::Pem), QSslKey(read(bio.get()), QSsl::Ec)};
        // Qt reports unreadable PEM as a null object, not as an exception, hence the check.
        if (made.certificate.isNull() || made.key.isNull())
            throw std::runtime_error("the test certificate does not read back");
        return made;
    }

private:
    static EVP_PKEY *newKey()
    {
        EVP_PKEY *made = EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256");
        if (!made)
            throw std::runtime_error("cannot make a test key");
        return made;
    }

    static QByteArray read(BIO *bio)
    {
        char *data = nullptr;
        // The pointer leads into the BIO's own buffer; the QByteArray copies it, so the result
        // outlives the BIO.
        const long size = BIO_get_mem_data(bio, &data);
        return QByteArray(data, size);
    }

    static QByteArray pemOf(X509 *x509)
    {
        const std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new(BIO_s_mem()), BIO_free);
        if (!PEM_write_bio_X509(bio.get(), x509))
            throw std::runtime_error("cannot write a test certificate");
        return read(bio.get());
    }

    // Adds one extension, its value given in OpenSSL's configuration syntax, where a leading
    // "critical," marks it critical. X509_add_ext stores a copy, so the extension is freed here.
    static void extend(X509 *made, X509V3_CTX &context, int nid, const QByteArray &value)
    {
        X509_EXTENSION *extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value.constData());
        if (!extension || !X509_add_ext(made, extension, -1))
            throw std::runtime_error("cannot extend a test certificate");
        X509_EXTENSION_free(extension);
    }

    // The authority itself when subjectKey is null, else a server certificate for hosts.
    X509 *sign(const QString &name, EVP_PKEY *subjectKey, const QStringList &hosts) const
    {
        X509 *made = X509_new();
        // Shared by all authorities of the process, so no two certificates get the same serial:
        // the first authority takes 1, its first leaf 2.
        static long serial = 1;
        // The version field counts from zero: 2 means X.509 v3, which extensions require.
        X509_set_version(made, 2);
        ASN1_INTEGER_set(X509_get_serialNumber(made), serial++);
        X509_gmtime_adj(X509_getm_notBefore(made), -3600);
        X509_gmtime_adj(X509_getm_notAfter(made), 30L * 24 * 3600);
        X509_set_pubkey(made, subjectKey ? subjectKey : key.get());
        X509_NAME_add_entry_by_txt(X509_get_subject_name(made), "CN", MBSTRING_UTF8,
                                   reinterpret_cast<const unsigned char *>(name.toUtf8().constData()), -1, -1, 0);
        // The authority names itself as issuer, so its subject has to be filled in before this
        // line.
        X509_set_issuer_name(made, subjectKey ? X509_get_subject_name(cert.get()) : X509_get_subject_name(made));
        X509V3_CTX context;
        // The extensions below read from this context: "hash" is computed from the subject's
        // public key, and "keyid" is taken from the issuer's subject key identifier, which is why
        // the authority carries one.
        X509V3_set_ctx(&context, subjectKey ? cert.get() : made, made, nullptr, nullptr, 0);
        if (!subjectKey) {
            extend(made, context, NID_basic_constraints, "critical,CA:TRUE");
            extend(made, context, NID_key_usage, "critical,keyCertSign,cRLSign");
            extend(made, context, NID_subject_key_identifier, "hash");
        } else {
            extend(made, context, NID_basic_constraints, "critical,CA:FALSE");
            extend(made, context, NID_key_usage, "critical,digitalSignature");
            extend(made, context, NID_ext_key_usage, "serverAuth");
            extend(made, context, NID_authority_key_identifier, "keyid");
            // Clients match host names against this list, so the first host appears here as well
            // as in the common name. Hosts a.test and b.test give "DNS:a.test,DNS:b.test".
            extend(made, context, NID_subject_alt_name, ("DNS:" + hosts.join(QStringLiteral(",DNS:"))).toUtf8());
        }
        // Signing comes last because the signature covers every field and extension set above. The
        // authority's key signs in both cases.
        if (!X509_sign(made, key.get(), EVP_sha256())) {
            X509_free(made);
            throw std::runtime_error("cannot sign a test certificate");
        }
        return made;
    }

    // A function pointer as deleter has no usable default, so both members name theirs while still
    // null. They also make the class movable but not copyable.
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key{nullptr, EVP_PKEY_free};
    std::unique_ptr<X509, decltype(&X509_free)> cert{nullptr, X509_free};
};
