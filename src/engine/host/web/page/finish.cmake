# Finishes the web page after its program is linked (cmake -P, from the build
# folder): the version of this build, written into the page and its offline
# worker; the page at the folder's root (index.html); the manifest and the
# app icons, rendered from the title's art; the music the page fetches after
# start-up (later/); and a gzip copy of every file that compresses, which the
# servers (scripts/serve_web.py, tests/web/run.mjs) send to browsers that
# take it.
#
#   cmake -DBIN=DIR -DNAME=escape-room -DPAGE=DIR -DCONTENT=DIR -DICON=SVG
#         -DLATER=audio/a.ogg,audio/b.ogg -P finish.cmake
foreach(v BIN NAME PAGE CONTENT ICON)
  if(NOT DEFINED ${v})
    message(FATAL_ERROR "finish.cmake: ${v} is not set")
  endif()
endforeach()

# The music fetched later.
string(REPLACE "," ";" LATER "${LATER}")
file(MAKE_DIRECTORY ${BIN}/later)
set(later_files "")
foreach(p IN LISTS LATER)
  get_filename_component(n ${p} NAME)
  configure_file(${CONTENT}/${p} ${BIN}/later/${n} COPYONLY)
  list(APPEND later_files later/${n})
endforeach()

# The icons (192 and 512 px) from the app icon's picture.
find_program(RSVG rsvg-convert REQUIRED)
foreach(size 192 512)
  if(NOT EXISTS ${BIN}/icon-${size}.png OR ${ICON} IS_NEWER_THAN ${BIN}/icon-${size}.png)
    execute_process(COMMAND ${RSVG} -w ${size} -h ${size} -o ${BIN}/icon-${size}.png ${ICON}
                    RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0)
      message(FATAL_ERROR "finish.cmake: cannot render ${ICON} at ${size} px")
    endif()
  endif()
endforeach()
configure_file(${PAGE}/manifest.webmanifest ${BIN}/manifest.webmanifest COPYONLY)

# The version: what every file of the build holds.
set(sums "")
foreach(f ${NAME}.html ${NAME}.js ${NAME}.wasm ${NAME}.data manifest.webmanifest icon-192.png icon-512.png
        ${later_files})
  file(SHA256 ${BIN}/${f} s)
  string(APPEND sums "${f}=${s};")
endforeach()
file(SHA256 ${PAGE}/sw.js s)
string(APPEND sums "sw.js=${s}")
string(SHA256 version "${sums}")
string(SUBSTRING ${version} 0 16 version)

file(SIZE ${BIN}/${NAME}.wasm wasm_size)
file(SIZE ${BIN}/${NAME}.data data_size)
set(later_json "")
foreach(p IN LISTS LATER)
  if(later_json)
    string(APPEND later_json ", ")
  endif()
  string(APPEND later_json "\"${p}\"")
endforeach()
set(build_json "{\"version\": \"${version}\", \"sizes\": {\"${NAME}.wasm\": ${wasm_size}, \"${NAME}.data\": ${data_size}}, \"later\": [${later_json}]}")

# The linker wrote NAME.html from the shell; the finished page replaces it
# (its build note marks it finished, so a second run changes nothing).
file(READ ${BIN}/${NAME}.html page)
string(REGEX REPLACE "/\\*ER_BUILD\\*/[^\n]*;" "/*ER_BUILD*/${build_json};" page "${page}")
file(WRITE ${BIN}/${NAME}.html "${page}")
file(WRITE ${BIN}/index.html "${page}")

set(files_json "\"index.html\", \"${NAME}.html\", \"${NAME}.js\", \"${NAME}.wasm\", \"${NAME}.data\", \"manifest.webmanifest\", \"icon-192.png\", \"icon-512.png\"")
foreach(f IN LISTS later_files)
  string(APPEND files_json ", \"${f}\"")
endforeach()
file(READ ${PAGE}/sw.js worker)
string(REPLACE "/*ER_VERSION*/\"dev\"" "\"${version}\"" worker "${worker}")
string(REPLACE "/*ER_FILES*/[]" "[${files_json}]" worker "${worker}")
file(WRITE ${BIN}/sw.js "${worker}")
file(WRITE ${BIN}/build-version.txt "${version}\n")

# Compressed copies, sent to browsers that take gzip: the code and the data
# by zopfli (gzip's format, a few percent smaller), when it is installed.
find_program(GZIP gzip REQUIRED)
find_program(ZOPFLI zopfli)
foreach(f index.html ${NAME}.html ${NAME}.js ${NAME}.wasm ${NAME}.data sw.js manifest.webmanifest)
  if(ZOPFLI AND f MATCHES "\\.(wasm|data)$")
    execute_process(COMMAND ${ZOPFLI} --i5 ${BIN}/${f} RESULT_VARIABLE rc)
  else()
    execute_process(COMMAND ${GZIP} -9 -n -f -k ${BIN}/${f} RESULT_VARIABLE rc)
  endif()
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "finish.cmake: cannot compress ${f}")
  endif()
endforeach()
message(STATUS "web page ${version} finished in ${BIN}")
