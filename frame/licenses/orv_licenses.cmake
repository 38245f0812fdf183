# The licences of what the program ships, compiled in as resources under
# :/tallyscope/licenses (read by OrvLicenseRegistry::compiledIn): an index.json naming each
# package and its licence files, and the files as they are installed. A file that is missing
# when the build is configured leaves its licence out, with a warning; the build goes on.
#
# One entry per licence: "<package name>|<file>". The entries found also make the package's
# copyright file (packaging/), so it carries the texts the about page shows. Entries with the same name make one package
# with several licences. Qt's Gui, Widgets, Network and Concurrent libraries come from the same
# source package as Core and share its copyright file.
set(license_entries
    "Geist|${PROJECT_SOURCE_DIR}/node_modules/geist/LICENSE.txt"
    "libcurl|/usr/share/doc/libcurl4/copyright"
    "Qt Charts|/usr/share/doc/libqt6charts6/copyright"
    "Lucide|${PROJECT_SOURCE_DIR}/node_modules/lucide-static/LICENSE"
    "QCoro|/usr/share/doc/libqcoro6core0/copyright"
    "Qt 6|/usr/share/doc/libqt6core6/copyright"
    "Qt 6|/usr/share/doc/libqt6svg6/copyright"
    "Tallyscope|${PROJECT_SOURCE_DIR}/LICENSE"
    "zlib|/usr/share/doc/zlib1g/copyright")

set(license_names)
set(license_files)
set(license_qrc_files)
set(license_number 0)
foreach(entry ${license_entries})
    string(REPLACE "|" ";" parts "${entry}")
    list(GET parts 0 name)
    list(GET parts 1 file)
    if(NOT EXISTS "${file}")
        message(WARNING "Licence of ${name} not found at ${file}: the program is built without it")
        continue()
    endif()
    set_property(GLOBAL APPEND PROPERTY TALLYSCOPE_LICENSE_ENTRIES "${entry}")
    math(EXPR license_number "${license_number} + 1")
    set(alias "${license_number}.txt")
    string(APPEND license_qrc_files "        <file alias=\"${alias}\">${file}</file>\n")
    list(FIND license_names "${name}" at)
    if(at EQUAL -1)
        list(APPEND license_names "${name}")
        string(MAKE_C_IDENTIFIER "${name}" id)
        set(license_files_${id} "\"${alias}\"")
    else()
        string(MAKE_C_IDENTIFIER "${name}" id)
        string(APPEND license_files_${id} ", \"${alias}\"")
    endif()
endforeach()

set(license_index_entries)
foreach(name ${license_names})
    string(MAKE_C_IDENTIFIER "${name}" id)
    list(APPEND license_index_entries "{\"name\": \"${name}\", \"files\": [${license_files_${id}}]}")
endforeach()
list(JOIN license_index_entries ",\n    " license_index_body)

set(license_dir ${CMAKE_CURRENT_BINARY_DIR}/licenses)
file(CONFIGURE OUTPUT ${license_dir}/index.json
    CONTENT "{\"packages\": [\n    ${license_index_body}\n]}\n")
file(CONFIGURE OUTPUT ${license_dir}/orv_licenses.qrc CONTENT
    "<RCC>\n    <qresource prefix=\"/tallyscope/licenses\">\n        <file alias=\"index.json\">${license_dir}/index.json</file>\n${license_qrc_files}    </qresource>\n</RCC>\n")
qt_add_resources(license_resources ${license_dir}/orv_licenses.qrc)
target_sources(tallyscope_frame PRIVATE ${license_resources})
