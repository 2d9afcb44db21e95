# SPDX-FileCopyrightText: 2026 The Spirelle developers
# SPDX-License-Identifier: MIT
"""Values that the unit tests paste, derived again independently with exact arithmetic."""
