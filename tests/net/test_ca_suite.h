#pragma once
// A test suite whose tests share one throwaway root CA, made when the suite
// starts and removed when it ends (making a CA and its PEM file for every
// test would only slow the suite down):
//
//   class TlsClientTest : public TestCaSuite {};
//   TEST_F(TlsClientTest, X) { TestCertificate server = ca->Issue(...); }

#include "net/tls_peer.h"

#include <gtest/gtest.h>

class TestCaSuite : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { ca = new TestCa(); }
    static void TearDownTestSuite() {
        delete ca;
        ca = nullptr;
    }

    // The suite's CA; set while the suite runs.
    static inline TestCa* ca = nullptr;
};
