# The TCP/IP link: the Workstation owns the relay client's status model.
target_link_libraries(tolvex_shell PUBLIC tolvex_net)
