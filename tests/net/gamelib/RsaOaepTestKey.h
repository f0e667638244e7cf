// The private half of the key behind the product's public modulus for the
// credential pair encryption, and a decryption by the reference library's own
// OAEP (SHA-1, empty label).
#pragma once
#include <gcrypt.h>

#include <cstdint>
#include <string>

// The key pair behind the product's public modulus (big-endian hex).
inline const char* const RSA_TEST_N =
    "b5aa0e55b6a3742fdcd465f9dbb1ae98338d2cc2f29bbb421ba1b93495e1fe51"
    "83e0d1b707c36ffe39a4e70b5c7664c2d5a5270f62fa8ea45af6d9970323d0c6"
    "4806382a156cdac7252ada5973d54fddd89f7488c0ae3d819afeafb3547a71d1"
    "2007589725196e85a0afc2a65a2c1f6a492a1e3cd30a8b87745e0fe4c7b7660f"
    "6fff0006b08033686228fde1d66572ffb61f3359752db86e30494a7b704930de"
    "32b9d09615231842f8c806efedb23f9cc44686b53c71e7e3b497f8aa8996910c"
    "819f4113370d4887918666e1e0993359c5f36eee569a4887f0e6fb60dc17d9b1"
    "142f70304c89a6962d633592dfa9520c8896cc90d36025f22535adf205db0955";
inline const char* const RSA_TEST_D =
    "097f2454b2c184b763d1eeaacb2354bf3c22ab2e5dc46a5ba05a29f667c772a6"
    "0c40da75b9002c809bbed51d30ee37823fecec47cfa2cd8626033588c16f43e0"
    "b9af298c79a641219bfdcb80559fd716ffd6061f880313d00cac37bf26316875"
    "c838da16bca7c1b1569f198bdcb6e5c586a19f070af94826029d5033638560de"
    "632e4f778daac5c8471fc523247da2bd92fd3eaed11b7cea29d4698f77abb25c"
    "5d239cb631965397ab369b8b275a160742bfae3c40b3808bc3168edc072f3897"
    "d473addfec8a46702c9c730cc853a51de728c1e7dcaf34c17e87904f943599eb"
    "22c385006b8ff90822c949cfddbdee360cdda21c0e802c8e91de379330f92a41";

// The plain text, or "<failed>". Decrypted without blinding: blinding draws
// a random number, and the library's first random number on Windows gathers
// entropy from every system information class, among them the list of every
// handle of every process. Wine's server walks past the end of a handle table
// that is still empty (a process being started) while it makes that list,
// and crashes, taking every program of the test run with it.
inline std::string RsaTestDecrypt(const uint8_t cipher[256]) {
    static bool s_ready = false;
    if (!s_ready) {
        gcry_check_version(nullptr);
        gcry_control(GCRYCTL_INITIALIZATION_FINISHED, 0);
        s_ready = true;
    }
    gcry_sexp_t key = nullptr, data = nullptr, plain = nullptr;
    gcry_mpi_t  n = nullptr, d = nullptr, c = nullptr;
    gcry_mpi_scan(&n, GCRYMPI_FMT_HEX, RSA_TEST_N, 0, nullptr);
    gcry_mpi_scan(&d, GCRYMPI_FMT_HEX, RSA_TEST_D, 0, nullptr);
    gcry_mpi_scan(&c, GCRYMPI_FMT_USG, cipher, 256, nullptr);
    gcry_mpi_t e = gcry_mpi_set_ui(nullptr, 65537);
    gcry_sexp_build(&key, nullptr, "(private-key (rsa (n %m) (e %m) (d %m)))", n, e, d);
    gcry_sexp_build(&data, nullptr, "(enc-val (flags oaep no-blinding) (hash-algo sha1) (rsa (a %m)))", c);
    std::string result = "<failed>";
    if (!gcry_pk_decrypt(&plain, data, key)) {
        size_t      bytes = 0;
        const char* text = gcry_sexp_nth_data(plain, 1, &bytes);
        if (!text)
            text = gcry_sexp_nth_data(plain, 0, &bytes);
        if (text)
            result.assign(text, bytes);
    }
    gcry_sexp_release(plain);
    gcry_sexp_release(data);
    gcry_sexp_release(key);
    gcry_mpi_release(n);
    gcry_mpi_release(d);
    gcry_mpi_release(c);
    gcry_mpi_release(e);
    return result;
}
