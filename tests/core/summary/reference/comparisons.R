# Reference values of the sample comparisons of the study summary, made once with R 4.2
# (Debian r-base-core) and stored beside this script; the tests compare to them and do not need R.
#   Rscript comparisons.R
# writes comparisons_input.csv (the fixtures: per listener N and the five sums of ratings in
# tenths) and comparisons_expected.csv (fixture, a, b, field, value; a = b = 0 for Friedman).
# Means are sums / (10 N). The rank-based tests get the means scaled to whole numbers (by the
# least common multiple of the N), which leaves every rank, V and p as they are and makes equal
# differences exactly equal, as the program compares them.

fixtures <- list()
add <- function(name, n, sums) {
  stopifnot(length(n) == nrow(sums), ncol(sums) == 5)
  fixtures[[name]] <<- list(n = n, sums = sums)
}

# Ties within listeners and among differences; N = 2.
add("ties", rep(2, 12), rbind(
  c(20, 30, 30, 60, 20), c(22, 34, 30, 70, 20), c(20, 20, 40, 80, 24), c(30, 36, 30, 64, 20),
  c(26, 30, 44, 90, 20), c(20, 32, 32, 72, 30), c(24, 28, 38, 76, 20), c(20, 34, 30, 66, 22),
  c(28, 30, 46, 84, 20), c(20, 26, 30, 70, 20), c(22, 30, 36, 62, 26), c(20, 40, 30, 80, 20)))

# Zero differences in several pairs (sample 1 and 2 equal for half the listeners); N = 1.
add("zeros", rep(1, 10), rbind(
  c(10, 10, 25, 40, 12), c(12, 12, 30, 45, 10), c(15, 11, 22, 39, 10), c(10, 10, 28, 50, 14),
  c(11, 16, 33, 42, 10), c(13, 13, 26, 47, 11), c(10, 14, 31, 38, 10), c(12, 12, 24, 44, 13),
  c(14, 10, 29, 48, 10), c(10, 17, 27, 41, 12)))

# Two listeners; N = 3.
add("n2", c(3, 3), rbind(c(30, 45, 90, 120, 33), c(36, 60, 75, 141, 30)))

# 49, 50 and 51 listeners, N = 20: samples 1 and 2 differ by +-k/200 for listener k (no ties, no
# zeros), so the exact distribution serves 49 and the normal approximation 50 and 51.
big <- function(count) {
  k <- seq_len(count)
  sign <- ifelse(k %% 3 == 0, -1, 1)
  s1 <- 400 + 3 * k
  s2 <- s1 - sign * k
  s3 <- 500 + (k * 37) %% 200
  s4 <- 800 + (k * 53) %% 150
  s5 <- 200 + (k * 11) %% 40
  cbind(s1, s2, s3, s4, s5)
}
add("n49", rep(20, 49), big(49))
add("n50", rep(20, 50), big(50))
add("n51", rep(20, 51), big(51))

# All-equal ratings: sample 5 (a hidden reference) always 1,0 and sample 4 always 5,0, so the
# pair (4, 5) has one constant difference and its t test none; N = 4.
add("allequal", rep(4, 6), rbind(
  c(80, 120, 100, 200, 40), c(90, 110, 140, 200, 40), c(70, 130, 120, 200, 40),
  c(100, 100, 90, 200, 40), c(60, 150, 160, 200, 40), c(85, 95, 105, 200, 40)))

# Listeners with different N (3 and 5): equal differences of different N must tie exactly.
add("mixedn", c(3, 5, 3, 5, 3, 5, 5), rbind(
  c(33, 45, 60, 120, 30), c(55, 65, 110, 200, 50), c(36, 48, 66, 111, 30), c(60, 70, 90, 190, 55),
  c(39, 42, 75, 135, 36), c(50, 75, 100, 210, 50), c(65, 70, 120, 180, 50)))

# Every listener rates all five samples alike: no Friedman statistic, no test of any pair.
add("flat", rep(1, 3), rbind(rep(20, 5), rep(30, 5), rep(45, 5)))

lcm2 <- function(a, b) { g <- function(x, y) if (y == 0) x else g(y, x %% y); a / g(a, b) * b }

input <- c("fixture,listener,N,s1,s2,s3,s4,s5")
expected <- c("fixture,a,b,field,value")
num <- function(x) if (is.null(x) || length(x) == 0 || is.na(x)) "NA" else sprintf("%.17g", x)
row <- function(f, a, b, field, value) sprintf("%s,%d,%d,%s,%s", f, a, b, field, num(value))

for (name in names(fixtures)) {
  fx <- fixtures[[name]]
  for (i in seq_along(fx$n))
    input <- c(input, paste(c(name, i, fx$n[i], fx$sums[i, ]), collapse = ","))
  means <- fx$sums / (10 * fx$n)
  L <- Reduce(lcm2, fx$n)
  scaled <- fx$sums * (L / fx$n)
  fr <- friedman.test(scaled)
  expected <- c(expected, row(name, 0, 0, "chi2", if (is.nan(fr$statistic)) NA else unname(fr$statistic)),
                row(name, 0, 0, "df", unname(fr$parameter)),
                row(name, 0, 0, "p", if (is.nan(fr$p.value)) NA else fr$p.value))
  pairs <- list(); pt <- c(); pw <- c()
  for (a in 1:4) for (b in (a + 1):5) {
    x <- means[, a]; y <- means[, b]
    tt <- tryCatch(t.test(x, y, paired = TRUE), error = function(e) NULL)
    ww <- suppressWarnings(wilcox.test(scaled[, a], scaled[, b], paired = TRUE))
    pwv <- if (is.nan(ww$p.value)) NA else ww$p.value
    pairs[[length(pairs) + 1]] <- list(a = a, b = b, tt = tt, ww = ww, d = mean(x - y))
    pt <- c(pt, if (is.null(tt)) NA else tt$p.value)
    pw <- c(pw, pwv)
  }
  ptH <- p.adjust(pt, method = "holm")
  pwH <- p.adjust(pw, method = "holm")
  for (i in seq_along(pairs)) {
    p <- pairs[[i]]
    tt <- p$tt
    expected <- c(expected,
      row(name, p$a, p$b, "mean_diff", p$d),
      row(name, p$a, p$b, "ci_low", if (is.null(tt)) NA else tt$conf.int[1]),
      row(name, p$a, p$b, "ci_high", if (is.null(tt)) NA else tt$conf.int[2]),
      row(name, p$a, p$b, "t", if (is.null(tt)) NA else unname(tt$statistic)),
      row(name, p$a, p$b, "df", if (is.null(tt)) NA else unname(tt$parameter)),
      row(name, p$a, p$b, "p_t", pt[i]),
      row(name, p$a, p$b, "p_t_holm", ptH[i]),
      row(name, p$a, p$b, "V", if (is.na(pw[i])) NA else unname(p$ww$statistic)),
      row(name, p$a, p$b, "p_wilcoxon", pw[i]),
      row(name, p$a, p$b, "p_wilcoxon_holm", pwH[i]),
      row(name, p$a, p$b, "exact", as.numeric(grepl("exact", p$ww$method))))
  }
}

eol <- "\r\n"
writeLines(input, "comparisons_input.csv", sep = eol)
writeLines(expected, "comparisons_expected.csv", sep = eol)
writeLines(c(R.version.string, "Rscript comparisons.R"), "comparisons_R_version.txt", sep = eol)
