# Sources of block reads of the configuration and names: target_sources(tolvex_model PRIVATE ...)
target_sources(tolvex_model PRIVATE
    BlockRequestMap.cpp BlockRequestMap.h
    BlockRequest.cpp BlockRequest.h
    ReadStage.cpp ReadStage.h
    BlockReader.cpp BlockReaderModem.cpp BlockReader.h)
