// The page's table as the worker calls it (and the native tests): one table
// at a time, opened, stepped through a slice of rows at a time, read back,
// closed. Texts returned stay valid until the next call.
#pragma once

#include <cstddef>

extern "C" {

void qw_table_heating(int on, const char* trapT, std::size_t trapTSize, const char* trapP,
                      std::size_t trapPSize);
int qw_table_open(const char* input, std::size_t inputSize, int delimiter, int digits,
                  const char* sigma, std::size_t sigmaSize, const char* group,
                  std::size_t groupSize, const char* consistency, std::size_t consistencySize);
int qw_table_open_reverse(const char* input, std::size_t inputSize, int delimiter, int digits);
char* qw_table_prepare(std::size_t size);
void qw_table_commit(std::size_t size);
void qw_table_finish();
int qw_table_step(int rows);
const char* qw_table_message();
long qw_table_error_line();
std::size_t qw_table_bytes_read();
const char* qw_table_output();
std::size_t qw_table_output_size();
std::size_t qw_table_rows();
std::size_t qw_table_rejected();
std::size_t qw_table_width();
const char* qw_table_svg(const char* name, std::size_t nameSize);
const char* qw_table_th_svg(const char* name, std::size_t nameSize);
const char* qw_table_isochore_svg(const char* name, std::size_t nameSize);
const char* qw_table_summary_csv();
std::size_t qw_table_summary_csv_size();
const char* qw_table_summary_page();
std::size_t qw_table_summary_page_size();
const char* qw_table_page(std::size_t first, std::size_t count);
std::size_t qw_table_page_size();
void qw_table_close();

}  // extern "C"
