# The catalogue tests read catalogues made by the synthetic generator too.
target_link_libraries(test_catalogue PRIVATE velorbis_mpcgen)
