# The simulated Ethernet module (panelsim --lanbo): the relay protocol of the TCP/IP link.
target_sources(tolvex_sim PRIVATE LanboEndpoint.cpp LanboEndpoint.h)
target_link_libraries(tolvex_sim PUBLIC tolvex_net)
