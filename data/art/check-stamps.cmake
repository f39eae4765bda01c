# Run by the data build before the recipes (cmake -DSTAMPS_DIR=... -P this):
# a recipe's stamp lists the clip files it wrote; when one of them is gone
# (a data folder cleaned by hand), the stamp goes too and the recipe runs
# again.
file(GLOB stamps ${STAMPS_DIR}/*.stamp)
foreach(stamp ${stamps})
  file(STRINGS ${stamp} outputs)
  foreach(output ${outputs})
    if(NOT EXISTS "${output}")
      file(REMOVE ${stamp})
      break()
    endif()
  endforeach()
endforeach()
