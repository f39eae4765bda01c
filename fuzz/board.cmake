# The board's readers: a saved game loaded into a board (then played and
# saved again), and the replay files of vernalia-sim (then played).
foreach(target fuzz_board_save fuzz_sim_replay)
  vernalia_add_fuzzer(${target} SOURCES ${CMAKE_CURRENT_LIST_DIR}/${target}.cpp LIBS vernalia_sim)
endforeach()
