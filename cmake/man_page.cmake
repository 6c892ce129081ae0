# Makes the man page of vxt-bnf from its --help and --version with help2man:
#   cmake -DHELP2MAN=... -DPROGRAM=... -DOUTPUT=... -P man_page.cmake
# The settings file that --help names is shown as the user's own, not the one of the machine that builds.
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env XDG_CONFIG_HOME=/XDG_CONFIG_HOME
          ${HELP2MAN} --no-info --no-discard-stderr --section=1
          "--name=write the BitName file of a 16-bit device from its include file and datasheet"
          --output=${OUTPUT}.tmp ${PROGRAM}
  RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "help2man could not make ${OUTPUT}")
endif()
file(READ ${OUTPUT}.tmp page)
string(REPLACE "/XDG_CONFIG_HOME/" "$XDG_CONFIG_HOME/" page "${page}")
file(WRITE ${OUTPUT} "${page}")
file(REMOVE ${OUTPUT}.tmp)
