# Writes OUT, a C++ file that holds the server's schema migrations (DIR/NNN_name.sql, in number
# order) as string literals, so that booster-server carries its own schema.
file(GLOB files RELATIVE ${DIR} ${DIR}/*.sql)
list(SORT files)
set(body "")
foreach(f ${files})
  if(NOT f MATCHES "^([0-9]+)_([a-z0-9_]+)\\.sql$")
    message(FATAL_ERROR "migration ${f}: expected NNN_name.sql")
  endif()
  math(EXPR version "${CMAKE_MATCH_1}")
  set(name ${CMAKE_MATCH_2})
  file(READ ${DIR}/${f} sql)
  string(APPEND body "        {${version}, \"${name}\", R\"booster_sql(${sql})booster_sql\"},\n")
endforeach()
file(WRITE ${OUT}.tmp "// Generated from src/server/migrations by cmake/EmbedMigrations.cmake.\n"
  "#include \"server/Database.h\"\n\nnamespace booster::server {\n\n"
  "const std::vector<Migration>& migrations() {\n    static const std::vector<Migration> all{\n${body}    };\n"
  "    return all;\n}\n\n} // namespace booster::server\n")
file(COPY_FILE ${OUT}.tmp ${OUT} ONLY_IF_DIFFERENT)
