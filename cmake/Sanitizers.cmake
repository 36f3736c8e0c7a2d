# -DER_SANITIZE=address builds everything with AddressSanitizer and
# UndefinedBehaviorSanitizer; -DER_SANITIZE=thread with ThreadSanitizer.
# The instrumented code makes g++ 12 report uninitialised values that are not
# (inside libstdc++'s <regex>), so that one warning is left to the plain build.
if(ER_SANITIZE STREQUAL "address")
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined
                      -Wno-maybe-uninitialized)
  add_link_options(-fsanitize=address,undefined)
elseif(ER_SANITIZE STREQUAL "thread")
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer -Wno-maybe-uninitialized)
  add_link_options(-fsanitize=thread)
elseif(ER_SANITIZE)
  message(FATAL_ERROR "ER_SANITIZE must be address or thread, not '${ER_SANITIZE}'")
endif()
