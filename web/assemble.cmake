cmake_minimum_required(VERSION 3.20)
# Writes the one-file page: page.html with the style sheet, the page's script
# and the worker's source (the module and worker.js) put in place of its
# @...@ marks.
#   cmake -DSOURCE=web -DMODULE=hcapair_module.js -DVERSION=x.y.z
#         -DOUTPUT=hcapair.html -P assemble.cmake
file(READ ${SOURCE}/page.html page)
file(READ ${SOURCE}/page.css style)
file(READ ${SOURCE}/page.js script)
file(READ ${SOURCE}/worker.js worker)
file(READ ${MODULE} module)

# A script element ends at the first "</script", and "<!--" inside one
# changes how the parser looks for that end: neither may appear in what goes
# into one.
foreach(part script worker module)
  string(TOLOWER "${${part}}" lower)
  string(FIND "${lower}" "</script" closing)
  string(FIND "${lower}" "<!--" comment)
  if(NOT closing EQUAL -1 OR NOT comment EQUAL -1)
    message(FATAL_ERROR "${part} holds text that would end its script element")
  endif()
endforeach()

string(REPLACE "@VERSION@" "${VERSION}" page "${page}")
string(REPLACE "@STYLE@" "${style}" page "${page}")
string(REPLACE "@SCRIPT@" "${script}" page "${page}")
string(REPLACE "@WORKER@" "${module}\n${worker}" page "${page}")
file(WRITE ${OUTPUT}.part "${page}")
file(RENAME ${OUTPUT}.part ${OUTPUT})
