# Persistence: cipher throughput next to OpenSSL's DES-CBC, configuration
# text parsing and writing next to a plain copy.
find_package(OpenSSL QUIET)
if(OpenSSL_FOUND)
  vernalia_add_bench(vernalia_store_bench
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/store_bench.cpp
    LIBS vernalia_store OpenSSL::Crypto)
endif()
